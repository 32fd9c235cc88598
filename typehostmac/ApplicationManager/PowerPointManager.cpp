/*
 * Sets both the Latin and East Asian font of PowerPoint's selected text by filling the font into a
 * fixed AppleScript template, and replies with the selection's text, or with the not-running reply
 * when no application whose name contains "PowerPoint" runs.
 */
#include "ApplicationManager/PowerPointManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

constexpr std::string_view kTemplate =
    "tell application \"Microsoft PowerPoint\"\r\n"
    "   tell active window\r\n"
    "       set fontobj to font of text range of selection of it\r\n"
    "       set font name of fontobj to \"PingFang\"\r\n"
    "       set east asian name of fontobj to \"PingFang\"\r\n"
    "       set s to content of text range of selection of it\r\n"
    "       return s\r\n"
    "   end tell\r\n"
    "end tell\r\n";

}  // namespace

std::optional<std::string> PowerPointManager::setTextFont(const std::optional<std::string>& font) {
    return runScriptIfRunning("PowerPoint",
                              [&] { return scriptWithFont(kTemplate, requireFontText(font)); });
}

}  // namespace typehostmac
