/*
 * Produces a hardware overview in the profiler's indented text layout from Linux machine files,
 * and tests whether the profiler program can be executed. firstLine reads one line and trims its
 * right end. machineUUID prefers the DMI product UUID and otherwise reshapes the 32-hex-digit
 * machine id into UUID form. hardwareOverviewFromMachine combines a model name with the UUID when
 * one is found.
 */
#include "platform/SystemProfiler.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

namespace typehostmac::platform {
namespace {

std::optional<std::string> firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    // A missing file, an unreadable file and an empty file all give nullopt.
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    // Trailing whitespace, including a carriage return, is stripped. Leading spaces are kept.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())) != 0) {
        line.pop_back();
    }
    return line;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// 8-4-4-4-12 upper-case hexadecimal, as the profiler prints identifiers.
std::optional<std::string> machineUUID() {
    // Only the length of the DMI value is checked before it is upper-cased.
    if (auto uuid = firstLine("/sys/class/dmi/id/product_uuid"); uuid && uuid->size() == 36) {
        return upper(*uuid);
    }
    auto id = firstLine("/etc/machine-id");
    if (!id || id->size() != 32 || !isHex(*id)) {
        return std::nullopt;
    }
    const std::string hex = upper(*id);
    // For example, 0123456789abcdef0123456789abcdef becomes 01234567-89AB-CDEF-0123-456789ABCDEF.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

}  // namespace

bool systemProfilerAvailable() {
    // Only execute permission for the current user is tested. The program is not run.
    return ::access(kSystemProfilerPath, X_OK) == 0;
}

std::string hardwareOverviewFromMachine() {
    // An empty product name also falls back to Linux on the next line.
    const std::string model = firstLine("/sys/class/dmi/id/product_name").value_or("Linux");
    std::string text = "Hardware:\n\n    Hardware Overview:\n\n";
    text += "      Model Name: " + (model.empty() ? std::string("Linux") : model) + "\n";
    if (const auto uuid = machineUUID()) {
        text += "      Hardware UUID: " + *uuid + "\n";
    }
    text += "\n";
    return text;
}

}  // namespace typehostmac::platform
