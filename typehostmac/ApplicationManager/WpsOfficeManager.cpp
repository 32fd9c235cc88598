/*
 * Sets a font in WPS Office by scripting its interface: the template activates it, opens the Font
 * dialog, types the font into two fields and confirms. Those clicks find menus and buttons by
 * their visible titles, so a "zh" first preferred language swaps in Chinese titles.
 */
#include "ApplicationManager/WpsOfficeManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

// Opens the Font dialog from the Format menu, fills both font fields and confirms.
constexpr std::string_view kTemplate =
    "tell application \"wpsoffice\"\r\n"
    "   activate\r\n"
    "end tell\r\n"
    "tell application \"System Events\"\r\n"
    "   tell process \"wpsoffice\"\r\n"
    "       click menu item \"Font...\" of menu 1 of menu bar item \"Format\" of menu bar 1\r\n"
    "       tell window 1\r\n"
    "           set value of text field 1 of pop up button 1 of group 1 to \"PingFang\"\r\n"
    "           set value of text field 1 of pop up button 2 of group 1 to \"PingFang\"\r\n"
    "           click button \"OK\" of group 3\r\n"
    "       end tell\r\n"
    "   end tell\r\n"
    "end tell\r\n";

// The cache is kept for the process, so the language is looked up again until an English or
// Chinese one is found.
PreparedScriptCache& languageCache() {
    static PreparedScriptCache cache;
    return cache;
}

}  // namespace

std::optional<std::string> WpsOfficeManager::setTextFont(const std::optional<std::string>& font) {
    return runScriptIfRunning("wpsoffice", [&] {
        // The menu and button titles follow the interface language.
        const auto script =
            languageAdaptedScript(languageCache(), kTemplate,
                                  {{"Font...", "字体..."}, {"Format", "格式"}, {"OK", "确定"}});
        return scriptWithFont(script, requireFontText(font));
    });
}

}  // namespace typehostmac
