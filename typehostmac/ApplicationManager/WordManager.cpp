/*
 * Sets the font name of Word's current selection by filling the font into a fixed AppleScript
 * template, and replies with the selected text, or with the not-running reply when no application
 * whose name contains "Word" runs.
 */
#include "ApplicationManager/WordManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

constexpr std::string_view kTemplate =
    "tell application \"Microsoft Word\"\r\n"
    "   set txtobj to text object of selection\r\n"
    "   set fontobj to font object of txtobj\r\n"
    "   set name of fontobj to \"PingFang\"\r\n"
    "   set selectedText to content of text object of selection\r\n"
    "   return selectedText\r\n"
    "end tell\r\n";

}  // namespace

std::optional<std::string> WordManager::setTextFont(const std::optional<std::string>& font) {
    return runScriptIfRunning("Word",
                              [&] { return scriptWithFont(kTemplate, requireFontText(font)); });
}

}  // namespace typehostmac
