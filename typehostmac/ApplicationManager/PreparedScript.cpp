/*
 * Prepares and caches per-application AppleScript text, and runs it only when its target
 * application is running. A PreparedScriptCache keeps the first preparation marked final and
 * reruns the preparation on every later call until one is. versionAdaptedScript and
 * languageAdaptedScript are two such preparations, and scriptWithFont fills the font into whatever
 * they return.
 */
#include "ApplicationManager/PreparedScript.h"

#include "ApplicationManager/ScriptText.h"
#include "Common/AppleScriptManager.h"
#include "Common/ApplicationManager.h"
#include "platform/PreferredLanguages.h"
#include "platform/RunningApplications.h"

namespace typehostmac {

std::string PreparedScriptCache::script(const std::function<Preparation()>& prepare) {
    // The lock is held across prepare, so two concurrent first calls never prepare at once, and
    // the second one sees a final result the first stored.
    const std::scoped_lock lock(mutex_);
    if (!checked_) {
        auto preparation = prepare();
        executeScript_ = std::move(preparation.script);
        checked_ = preparation.checked;
    }
    // A non-final preparation is stored and returned too, but the next call prepares again and
    // replaces it.
    return *executeScript_;
}

std::string versionAdaptedScript(PreparedScriptCache& cache, std::string_view runningName,
                                 std::string_view scriptTemplate, std::string_view genericName) {
    return cache.script([&]() -> PreparedScriptCache::Preparation {
        const auto application = ApplicationManager::getRunningApp(runningName);
        if (application && application->bundleURL) {
            const auto information = platform::BundleInformation::read(*application->bundleURL);
            if (auto executable =
                    information ? information->stringValue("CFBundleExecutable") : std::nullopt) {
                // The executable name is escaped as AppleScript string content before it replaces
                // every occurrence of the generic name in the template.
                return {replacingOccurrences(scriptTemplate, genericName,
                                             appleScriptStringContent(*executable)),
                        true};
            }
        }
        // Not found, or no bundle to read: the generic name for now, and try again next time.
        return {std::string(scriptTemplate), false};
    });
}

std::string languageAdaptedScript(PreparedScriptCache& cache, std::string_view scriptTemplate,
                                  const InterfaceWords& chineseWords) {
    return cache.script([&]() -> PreparedScriptCache::Preparation {
        const auto languages = platform::preferredLanguages();
        // An empty language list gives the empty language, which matches neither prefix and so
        // yields the English template, not final.
        const std::string language = languages.empty() ? std::string() : languages.front();
        if (language.starts_with("zh")) {
            std::string script(scriptTemplate);
            for (const auto& [english, chinese] : chineseWords) {
                script = replacingOccurrences(script, english, chinese);
            }
            return {std::move(script), true};
        }
        return {std::string(scriptTemplate), language.starts_with("en")};
    });
}

std::string scriptWithFont(std::string_view script, std::string_view fontText) {
    return replacingOccurrences(script, "PingFang", appleScriptStringContent(fontText));
}

std::optional<std::string> runScriptIfRunning(std::string_view runningName,
                                              const std::function<std::string()>& makeScript) {
    // The running check comes before makeScript, so for a missing application no script is
    // prepared and the font is never read or checked.
    if (!ApplicationManager::getRunningApp(runningName)) {
        return std::string(kTargetNotRunningReply);
    }
    return AppleScriptManager::runAppleScript(makeScript());
}

}  // namespace typehostmac
