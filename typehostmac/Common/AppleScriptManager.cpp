/*
 * Runs AppleScript source through the platform executor in two forms. The synchronous one turns a
 * script error or a thrown exception into a "fail: " reply. The callback form passes only the text
 * result on.
 */
#include "Common/AppleScriptManager.h"

#include <exception>

#include "platform/AppleScript.h"
#include "platform/Log.h"

namespace typehostmac {

std::optional<std::string> AppleScriptManager::runAppleScript(std::string_view source) {
    try {
        auto execution = platform::executeAppleScript(source);
        platform::NSLog("%@", execution.resultDescription);
        if (execution.errorDescription) {
            platform::NSLog("%@", *execution.errorDescription);
            // The error check comes before the text, so a failed run returns its error description
            // and never its text.
            return "fail: " + *execution.errorDescription;
        }
        platform::NSLog("%@", execution.stringValue);
        return std::move(execution.stringValue);
    } catch (const std::exception& exception) {
        return platform::stringWithFormat("fail: %@", exception.what());
    }
}

void AppleScriptManager::runAppleScript(
    std::string_view source,
    const std::function<void(const std::optional<std::string>&)>& completed) {
    // Nothing is caught here and no error is logged, so a thrown exception reaches the caller. A
    // script failure reaches `completed` only as the empty optional, and an empty callback is
    // skipped.
    const auto execution = platform::executeAppleScript(source);
    platform::NSLog("%@", execution.resultDescription);
    if (completed) {
        completed(execution.stringValue);
    }
}

}  // namespace typehostmac
