/*
 * Reads the hardware overview from the system profiler program, or from a platform fallback when
 * the profiler is unavailable. It parses the overview's "key: value" lines into a map, and the
 * hardware UUID is one lookup in that map. Profiler output counts only when it is valid UTF-8.
 */
#include "Common/Machine.h"

#include "platform/String.h"
#include "platform/SystemProfiler.h"
#include "platform/Task.h"

namespace typehostmac {
namespace {

// Spaces and tabs only: line breaks are the separators and never reach here as content.
std::string_view trimmed(std::string_view text) {
    // Checking `first` alone is enough: once any non-blank character exists, `last` is found as
    // well.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> Machine::runCommand(const std::string& launchPath,
                                               const std::vector<std::string>& arguments) {
    auto output = platform::runTaskCapturingOutput(launchPath, arguments);
    if (!output || !platform::isValidUTF8(*output)) {
        return std::nullopt;
    }
    return output;
}

Machine::HardwareInfo Machine::parseHardwareInfo(std::string_view profilerOutput) {
    HardwareInfo info;
    std::size_t start = 0;
    // The `<=` admits a last line that has no trailing newline. For "a: 1\n" the loop sees "a: 1",
    // then the empty tail at 5, which is skipped, and then stops at start 6.
    while (start <= profilerOutput.size()) {
        const auto end = std::min(profilerOutput.find('\n', start), profilerOutput.size());
        const std::string_view line = trimmed(profilerOutput.substr(start, end - start));
        start = end + 1;
        const auto firstColon = line.find(':');
        if (line.empty() || firstColon == std::string_view::npos) {
            continue;
        }
        const std::string_view afterKey = line.substr(firstColon + 1);
        // Only the text up to a second colon is kept, so "Time: 10:30" stores the key "Time" with
        // the value "10".
        const std::string_view value = afterKey.substr(0, afterKey.find(':'));
        info.insert_or_assign(std::string(line.substr(0, firstColon)), std::string(trimmed(value)));
    }
    return info;
}

Machine::HardwareInfo Machine::getHardwareInfo() {
    if (!platform::systemProfilerAvailable()) {
        return parseHardwareInfo(platform::hardwareOverviewFromMachine());
    }
    const auto output = runCommand(platform::kSystemProfilerPath, {platform::kHardwareDataType});
    // A profiler that cannot start or that writes non-UTF-8 output gives an empty map, so
    // getHardwareUUID then returns nothing.
    return output ? parseHardwareInfo(*output) : HardwareInfo{};
}

std::optional<std::string> Machine::getHardwareUUID() {
    const auto info = getHardwareInfo();
    const auto found = info.find("Hardware UUID");
    if (found == info.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace typehostmac
