#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace typehostmac::platform {

// What one execution of AppleScript source gave back.
struct AppleScriptExecution {
    // Printable form of the result descriptor, for the log.
    std::string resultDescription;
    // The result as text; nothing when the result has no text form or the script failed.
    std::optional<std::string> stringValue;
    // Description of the error information; set exactly when the script failed.
    std::optional<std::string> errorDescription;
};

// Runs AppleScript source synchronously through the `osascript` program found on PATH.
AppleScriptExecution executeAppleScript(std::string_view source);

}  // namespace typehostmac::platform
