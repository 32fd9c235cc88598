// The hardware identifier, from the system profiler or the machine's own identifiers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {

// Gives an empty string when the file is missing or unreadable.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(MachineIdentity, DiskSerialIsTheHardwareUUID) {
    const auto& lib = library();
    const auto serial = copied(lib.getDiskSn());
    // Only when all three sources are unavailable (no profiler, no DMI UUID, no 32-character
    // machine-id) must the reply be null.
    if (access("/usr/sbin/system_profiler", X_OK) != 0 &&
        firstLine("/sys/class/dmi/id/product_uuid").empty() &&
        firstLine("/etc/machine-id").size() != 32) {
        EXPECT_EQ(serial, std::nullopt);  // nothing to identify the machine by
        return;
    }
    ASSERT_TRUE(serial);
    EXPECT_TRUE(std::regex_match(
        *serial, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << *serial;
    EXPECT_EQ(copied(lib.getDiskSn()), serial);
    // When only machine-id is available, the serial with its dashes removed must equal the id in
    // upper case, for example 32 hex characters split 8-4-4-4-12.
    if (access("/usr/sbin/system_profiler", X_OK) != 0 &&
        firstLine("/sys/class/dmi/id/product_uuid").empty()) {
        std::string id = firstLine("/etc/machine-id");
        std::string compact = *serial;
        std::erase(compact, '-');
        for (auto& c : id) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(compact, id);
    }
}

}  // namespace
}  // namespace typehostmac::test
