/*
 * Applies a font in Sketch through a plug-in rather than a direct script. It writes the font into
 * the plug-in folder chosen by the running Sketch's short version, then, 100 ms later on the main
 * queue, runs the AppleScript that clicks the plug-in's menu item.
 */
#include "ApplicationManager/SketchManager.h"

#include <chrono>

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"
#include "ApplicationManager/SketchPlugin.h"
#include "Common/AppleScriptManager.h"
#include "Common/ApplicationManager.h"
#include "platform/MainQueue.h"
#include "platform/RunningApplications.h"

namespace typehostmac {

std::optional<std::string> SketchManager::setTextFont(const std::optional<std::string>& font) {
    const auto application = ApplicationManager::getRunningApp("Sketch");
    if (!application) {
        return std::string(kTargetNotRunningReply);
    }
    const auto& fontText = requireFontText(font);
    std::string version;
    if (application->bundleURL) {
        if (const auto information = platform::BundleInformation::read(*application->bundleURL)) {
            // A missing bundle, bundle information or version leaves the empty text, which
            // pluginsFolder treats as an older release.
            version = information->stringValue("CFBundleShortVersionString").value_or("");
        }
    }
    sketch::installWithFont(sketch::pluginsFolder(version), fontText);

    // The click must come after this reply, on the thread that runs the main loop.
    platform::dispatchAfterOnMainQueue(std::chrono::milliseconds(100), [] {
        AppleScriptManager::runAppleScript(sketch::menuScript());
    });
    return std::string();
}

}  // namespace typehostmac
