/*
 * Sets the font of InDesign's selected text through runScriptIfRunning. The script's application
 * name is adapted with a cache of its own before the font goes in.
 */
#include "ApplicationManager/InDesignManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

// Used both for the running check and for the version adaptation.
constexpr std::string_view kRunningName = "InDesign";

// Names the application twice; the version adaptation replaces both.
constexpr std::string_view kTemplate =
    "tell application \"Adobe InDesign\"\r\n"
    "   activate\r\n"
    "   set myFont to \"PingFang\"\r\n"
    "   set theSelection to selection of application \"Adobe InDesign\"\r\n"
    "   set s to \"\"\r\n"
    "   repeat with sel in theSelection\r\n"
    "       set applied font of every character of sel to myFont\r\n"
    "       set s to s & every character of sel\r\n"
    "   end repeat\r\n"
    "   return s\r\n"
    "end tell\r\n";

// A function-local static, built on first use and separate from the cache of any other file.
PreparedScriptCache& versionCache() {
    static PreparedScriptCache cache;
    return cache;
}

}  // namespace

std::optional<std::string> InDesignManager::setTextFont(const std::optional<std::string>& font) {
    return runScriptIfRunning(kRunningName, [&] {
        const auto script =
            versionAdaptedScript(versionCache(), kRunningName, kTemplate, "Adobe InDesign");
        return scriptWithFont(script, requireFontText(font));
    });
}

}  // namespace typehostmac
