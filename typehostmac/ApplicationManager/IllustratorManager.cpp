/*
 * Sets the font of Illustrator's selected text through runScriptIfRunning, by handing a fixed
 * AppleScript and the font name to scriptWithFont.
 */
#include "ApplicationManager/IllustratorManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"

namespace typehostmac {
namespace {

// For each text frame, the script applies the font to each selected range and collects its
// contents. When reading the first item's length fails, the frame's whole text range gets the font
// instead. The collected text is the reply.
constexpr std::string_view kTemplate =
    "tell application \"Adobe Illustrator\"\r\n"
    "    activate\r\n"
    "    set myTextFont to text font \"PingFang\"\r\n"
    "    set s to \"\"\r\n"
    "    set textFrames to text frames of current document\r\n"
    "    repeat with textFrame in textFrames\r\n"
    "        set selectedItems to selection of textFrame\r\n"
    "        if selectedItems is not {} then\r\n"
    "            set selectItem to item 1 of selectedItems\r\n"
    "            try\r\n"
    "                set len to length of selectItem\r\n"
    "                repeat with textRange in selectedItems\r\n"
    "                    set text font of textRange to myTextFont\r\n"
    "                    set s to s & contents of textRange\r\n"
    "                end repeat\r\n"
    "            on error\r\n"
    "                set textRange to text range of textFrame\r\n"
    "                set text font of textRange to myTextFont\r\n"
    "                set s to s & contents of textRange\r\n"
    "            end try\r\n"
    "        end if\r\n"
    "    end repeat\r\n"
    "    return s\r\n"
    "end tell\r\n";

}  // namespace

std::optional<std::string> IllustratorManager::setTextFont(const std::optional<std::string>& font) {
    // Blanks become hyphens before the font goes into the script. Example: "Quill Test Bold"
    // becomes "Quill-Test-Bold".
    return runScriptIfRunning("Illustrator", [&] {
        // Illustrator's text fonts are named without blanks.
        return scriptWithFont(kTemplate, replacingOccurrences(requireFontText(font), " ", "-"));
    });
}

}  // namespace typehostmac
