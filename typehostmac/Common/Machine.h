// Identity of the machine, from the system profiler's hardware overview.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace typehostmac {

class Machine {
public:
    using HardwareInfo = std::map<std::string, std::string>;

    Machine() = delete;

    // Standard output of the program, decoded as UTF-8; nothing when it cannot be started or
    // its output is not UTF-8.
    static std::optional<std::string> runCommand(const std::string& launchPath,
                                                 const std::vector<std::string>& arguments);
    // Key/value pairs of the hardware overview; empty when there is none.
    static HardwareInfo getHardwareInfo();
    // The "Hardware UUID" value, or nothing.
    static std::optional<std::string> getHardwareUUID();

    // Each "key: value" line gives a pair: the key is the text before the first colon, the value
    // the text up to the second colon, trimmed. Later keys replace earlier ones.
    static HardwareInfo parseHardwareInfo(std::string_view profilerOutput);
};

}  // namespace typehostmac
