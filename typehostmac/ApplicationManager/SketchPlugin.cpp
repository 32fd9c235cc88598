/*
 * Builds and installs a small Sketch plug-in that reads a font name from a text file in its own
 * bundle and sets it on each selected layer, keeping the layer's point size. installWithFont
 * writes the manifest and script only when the content folder is missing, and rewrites the font
 * file on every call. menuScript gives the AppleScript that activates Sketch and clicks the
 * plug-in's menu item, with the "Plugins" title localized.
 */
#include "ApplicationManager/SketchPlugin.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <system_error>

#include "ApplicationManager/PreparedScript.h"
#include "platform/Folders.h"

namespace typehostmac::sketch {
namespace {

namespace fs = std::filesystem;

// Settings of the plug-in's manifest.
constexpr std::string_view kPluginIdentifier =
    "com.glyphvale.quollsetfont.8D3F5C2A-6B1E-4F7A-9C40-2E5B7D1A3F96";
constexpr std::string_view kContactAddress = "support@glyphvale.com";

// The menu title and command name must equal the item names clicked in kMenuTemplate, and the
// script file name and handler must match the file and function installWithFont writes.
constexpr std::string_view kManifestHead =
    "{\r\n"
    "\"author\" : \"Marlo\",\r\n"
    "\"commands\" : [\r\n"
    "{\r\n"
    "\"script\" : \"script.cocoascript\",\r\n"
    "\"name\" : \"GlyphvaleSetFont\",\r\n"
    "\"handlers\" : {\r\n"
    "\"run\" : \"onRun\"\r\n"
    "},\r\n"
    "\"identifier\" : \"com.bohemiancoding.sketch.runscriptidentifier\"\r\n"
    "}\r\n"
    "],\r\n"
    "\"menu\" : {\r\n"
    "\"items\" : [\r\n"
    "\"com.bohemiancoding.sketch.runscriptidentifier\"\r\n"
    "],\r\n"
    "\"title\" : \"GlyphvaleSetFont\"\r\n"
    "},\r\n";

// The font file name read here must equal the one installWithFont writes beside this script.
constexpr std::string_view kPluginScript =
    "var onRun = function(context) {\r\n"
    "    var selectedLayers = context.selection;\r\n"
    "    var selectedCount = selectedLayers.count();\r\n"
    "    var command = context.command;\r\n"
    "    var resourcesPath = command.pluginBundle().url().path();\r\n"
    "    var fontnamefilePath = resourcesPath + \"/Contents/Sketch/\" + "
    "\"FontNameTextZQForSketch\" + \".txt\";\r\n"
    "    var fontNameText = [NSString stringWithContentsOfFile: fontnamefilePath];\r\n"
    "    if (selectedCount > 0) {\r\n"
    "         for (var i = 0; i < selectedCount; i++) {\r\n"
    "             var layer = selectedLayers[i];\r\n"
    "             var myfont = [NSFont fontWithName:fontNameText "
    "size:layer.font().pointSize()];\r\n"
    "             [layer setFont: myfont];\r\n"
    "         }\r\n"
    "    }\r\n"
    "}\r\n";

constexpr std::string_view kMenuTemplate =
    "tell application \"Sketch\"\r\n"
    "    activate\r\n"
    "end tell\r\n"
    "tell application \"System Events\" to tell process \"Sketch\"\r\n"
    "    click menu item \"GlyphvaleSetFont\" of menu 1 of menu item \"GlyphvaleSetFont\" of "
    "menu 1 of menu bar item \"Plugins\" of menu bar 1\r\n"
    "end tell\r\n";

// The head leaves the top object open; the remaining members and the closing brace are appended
// here.
std::string manifest() {
    std::string text(kManifestHead);
    text.append("\"identifier\" : \"").append(kPluginIdentifier).append("\",\r\n");
    text.append("\"version\" : \"1.0\",\r\n");
    text.append("\"description\" : \"\",\r\n");
    text.append("\"authorEmail\" : \"").append(kContactAddress).append("\",\r\n");
    text.append("\"name\" : \"GlyphvaleSetFont\"\r\n");
    return text.append("}\r\n");
}

// Writes beside the target and renames over it, so Sketch never reads half a file.
void writeAtomically(const fs::path& target, std::string_view contents) {
    // The counter keeps temporary names distinct between threads of one process, and the process
    // id keeps them distinct between processes.
    static std::atomic<unsigned> sequence{0};
    auto temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sequence++);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // On a failed write the target stays as it was and the partial temporary file is removed.
        if (!file.flush()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        // On a failed rename the temporary file is removed and the error is dropped.
        fs::remove(temporary, error);
    }
}

PreparedScriptCache& languageCache() {
    static PreparedScriptCache cache;
    return cache;
}

}  // namespace

fs::path pluginsFolder(std::string_view shortVersion) {
    // Only the first character counts: "52.1" is 5, but "100.1" is 1.
    const int firstDigit =
        !shortVersion.empty() && shortVersion.front() >= '0' && shortVersion.front() <= '9'
            ? shortVersion.front() - '0'
            : 0;
    // Versions starting with 4 to 9 use Application Support. A first digit of 1 to 3, an empty
    // version or one not starting with a digit all use the container path.
    if (firstDigit > 3) {
        return fs::path(platform::applicationSupportDirectory()) / "com.bohemiancoding.sketch3" /
               "Plugins";
    }
    return fs::path(platform::libraryDirectory()) / "Containers" / "com.bohemiancoding.sketch3" /
           "Data" / "Library" / "Application Support" / "com.bohemiancoding.sketch3" / "Plugins";
}

void installWithFont(const fs::path& pluginsFolder, std::string_view fontText) {
    const auto content = pluginsFolder / "QuollSetFont.sketchplugin" / "Contents" / "Sketch";
    // An existing content folder counts as an installed plug-in, so its manifest and script are
    // not rewritten.
    if (!platform::fileExistsAtPath(content.string())) {
        platform::createDirectoryWithIntermediates(content.string());
        writeAtomically(content / "manifest.json", manifest());
        writeAtomically(content / "script.cocoascript", kPluginScript);
    }
    writeAtomically(content / "FontNameTextZQForSketch.txt", fontText);
}

std::string menuScript() {
    return languageAdaptedScript(languageCache(), kMenuTemplate, {{"Plugins", "插件"}});
}

}  // namespace typehostmac::sketch
