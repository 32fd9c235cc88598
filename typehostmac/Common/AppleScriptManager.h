// Runs AppleScript source and turns its outcome into a reply.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace typehostmac {

class AppleScriptManager {
public:
    AppleScriptManager() = delete;

    // The script's result text; "fail: " with the error description when it failed; nothing when
    // the result has no text form.
    static std::optional<std::string> runAppleScript(std::string_view source);

    // Runs the script and hands the result text (nothing on failure or without text) to
    // `completed`.
    static void runAppleScript(
        std::string_view source,
        const std::function<void(const std::optional<std::string>&)>& completed);
};

}  // namespace typehostmac
