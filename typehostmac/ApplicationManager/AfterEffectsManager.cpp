#include "ApplicationManager/AfterEffectsManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

constexpr std::string_view kRunningName = "After Effects";

// The ExtendScript handed to DoScript is an AppleScript string; the font sits in a
// single-quoted ExtendScript string inside it.
constexpr std::string_view kTemplate =
    "tell application \"Adobe After Effects\"\r\n"
    "   DoScript \"var activeItem = app.project.activeItem;\r\n"
    "       if (activeItem != null && (activeItem instanceof CompItem)) {\r\n"
    "           var activeComp = activeItem;\r\n"
    "           var selectedLayers = activeComp.selectedLayers;\r\n"
    "           for (var i = 0; i < selectedLayers.length; i++) {\r\n"
    "               var textProp = selectedLayers[i].sourceText;\r\n"
    "               var textDocument = textProp.value;\r\n"
    "               textDocument.font = 'PingFang';\r\n"
    "               textProp.setValue(textDocument);\r\n"
    "           }\r\n"
    "       }\"\r\n"
    "end tell\r\n";

PreparedScriptCache& versionCache() {
    static PreparedScriptCache cache;
    return cache;
}

}  // namespace

std::optional<std::string> AfterEffectsManager::setTextFont(
    const std::optional<std::string>& font) {
    return runScriptIfRunning(kRunningName, [&] {
        const auto script =
            versionAdaptedScript(versionCache(), kRunningName, kTemplate, "Adobe After Effects");
        // Escaped for the inner ExtendScript string first, then for the AppleScript string
        // around it.
        return replacingOccurrences(
            script, "PingFang",
            appleScriptStringContent(extendScriptStringContent(requireFontText(font))));
    });
}

}  // namespace typehostmac
