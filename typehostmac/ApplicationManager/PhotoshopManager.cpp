/*
 * Sets the font of Photoshop's current text layer and replies with that layer's text, or with the
 * not-running reply. Before the font is filled in, the application name in the template is
 * replaced, once per process, by the running bundle's executable name. Blanks in the font are
 * turned into hyphens.
 */
#include "ApplicationManager/PhotoshopManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

constexpr std::string_view kRunningName = "Photoshop";

constexpr std::string_view kTemplate =
    "tell application \"Adobe Photoshop\"\r\n"
    "   set currentLayer to current layer of current document\r\n"
    "   if kind of currentLayer is text layer then\r\n"
    "       set textItem to text object of currentLayer\r\n"
    "       set font of textItem to \"PingFang\"\r\n"
    "       set s to contents of text object of currentLayer\r\n"
    "       return s\r\n"
    "   end if\r\n"
    "end tell\r\n";

// There is one cache for the process, so the bundle lookup repeats on each request until it
// succeeds and then never runs again.
PreparedScriptCache& versionCache() {
    static PreparedScriptCache cache;
    return cache;
}

}  // namespace

std::optional<std::string> PhotoshopManager::setTextFont(const std::optional<std::string>& font) {
    return runScriptIfRunning(kRunningName, [&] {
        const auto script =
            versionAdaptedScript(versionCache(), kRunningName, kTemplate, "Adobe Photoshop");
        // Photoshop knows fonts by PostScript-style names, which have no blanks.
        return scriptWithFont(script, replacingOccurrences(requireFontText(font), " ", "-"));
    });
}

}  // namespace typehostmac
