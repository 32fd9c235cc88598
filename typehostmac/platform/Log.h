// The library's diagnostics: one timestamped line per message on standard error.
#pragma once

#include <string_view>

#include "platform/Format.h"

namespace typehostmac::platform {

// Writes "YYYY-MM-DD hh:mm:ss.mmm PROGRAM[PID:TID] message" as a single write.
void logLine(std::string_view message);

template <typename... Args>
void NSLog(std::string_view format, const Args&... args) {
    logLine(stringWithFormat(format, args...));
}

}  // namespace typehostmac::platform
