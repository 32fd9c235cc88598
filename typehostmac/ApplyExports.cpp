// The exports that apply a font in a running application and check automation consent.
#include <exception>
#include <string>

#include "ApplicationManager/WordManager.h"
#include "ApplyFontDispatch.h"
#include "platform/AutomationConsent.h"
#include "platform/Log.h"
#include "platform/String.h"
#include "typehostmac.h"

namespace {

using typehostmac::platform::NSLog;
using typehostmac::platform::String;

// A missing reply becomes a null pointer; any text is returned as autoreleased UTF-8, valid until
// the current autorelease pool drains.
const char* replyText(const std::optional<std::string>& reply) {
    return reply ? typehostmac::platform::autoreleasedUTF8(*reply) : nullptr;
}

// A caught failure becomes a reply; nothing may unwind into the host.
template <typename Call>
const char* replyCatchingFailures(Call&& call) {
    // The outer catch takes non-standard exceptions and anything thrown while logging or
    // formatting a failure reply, and answers with a fixed literal.
    try {
        try {
            return replyText(call());
        } catch (const std::exception& exception) {
            NSLog("%@", exception.what());
            // For example, a missing font text gives "fail: the font text is missing or is not a
            // string".
            return replyText(typehostmac::platform::stringWithFormat("fail: %@", exception.what()));
        }
    } catch (...) {
        return "fail: ";
    }
}

}  // namespace

extern "C" {

const char* applyFont(const char* fontNameInfo, const char* appTag) {
    // Null arguments get fixed literal replies without any parsing or dispatch.
    if (fontNameInfo == nullptr) {
        return "fontNameInfo is null";
    }
    if (appTag == nullptr) {
        return "appTag is null";
    }
    return replyCatchingFailures([&] {
        // Dispatches JSON font information to the applier whose tag equals appTag; an unknown tag
        // gives a null reply.
        return typehostmac::applyFontWithInfo(String::withUTF8String(fontNameInfo),
                                              String::withUTF8String(appTag));
    });
}

const char* applyFont0(const char* fontName, const char* appTag) {
    if (fontName == nullptr) {
        return "fontName is null";
    }
    if (appTag == nullptr) {
        return "appTag is null";
    }
    return replyCatchingFailures([&] {
        // Dispatches one font name; only the first seven appliers in the table can be reached this
        // way.
        return typehostmac::applyFontWithName(String::withUTF8String(fontName),
                                              String::withUTF8String(appTag));
    });
}

TypehostMacString* checkSIPforAppIdentifier(TypehostMacString* bundleIdentifier) {
    try {
        const auto identifier = String::retained(bundleIdentifier);
        const int status =
            typehostmac::platform::determinePermissionToAutomateTarget(identifier.view());
        // Only the not-permitted status answers "NO"; permitted, consent required, not running and
        // any other status answer "YES".
        const char* answer = "YES";
        switch (status) {
            case typehostmac::platform::kAutomationPermitted:
                NSLog("SIP check successfull for app with id '%@'", identifier);
                break;
            case typehostmac::platform::kAutomationConsentRequired:
                NSLog("User consent required for app with id '%@'", identifier);
                break;
            case typehostmac::platform::kAutomationNotPermitted:
                NSLog("User didn't allow usage for app with id '%@'", identifier);
                answer = "NO";
                break;
            case typehostmac::platform::kAutomationTargetNotRunning:
                NSLog("Not running app with id '%@'", identifier);
                break;
            default:
                break;
        }
        return String::withUTF8(answer).autorelease();
    } catch (...) {
        // A failure anywhere here gives a null string rather than unwinding into the caller.
        return nullptr;
    }
}

TypehostMacString* test(void) {
    try {
        // Runs one Word font change with a fixed font and answers the empty string whatever
        // happens; a standard exception is only logged.
        typehostmac::WordManager::setTextFont("澜川示例楷W");
    } catch (const std::exception& exception) {
        NSLog("%@", exception.what());
    }
    try {
        return String::withUTF8("").autorelease();
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
