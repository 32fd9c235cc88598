/*
 * Drives Keynote's current slide through AppleScript: it sets the font of every text item or of
 * one item, and reads every item's text. The scripts that cover all items end each item's text
 * with the separator, and getTextList splits the reply on it. setTextFonts and getTextList first
 * check that Keynote is running; the one-item setter runs its script directly.
 */
#include "ApplicationManager/KeynoteManager.h"

#include "ApplicationManager/PreparedScript.h"
#include "ApplicationManager/ScriptText.h"
#include "Common/AppleScriptManager.h"
#include "Common/ApplicationManager.h"

namespace typehostmac {
namespace {

constexpr std::string_view kRunningName = "Keynote";
// Must match the "|||" that the scripts append after each item.
constexpr std::string_view kItemSeparator = "|||";

constexpr std::string_view kAllItemsTemplate =
    "tell application \"Keynote\"\r\n"
    "   activate\r\n"
    "   tell the front document\r\n"
    "       set the currentSlide to the current slide\r\n"
    "       tell currentSlide\r\n"
    "           set s to \"\"\r\n"
    "           repeat with i from 1 to the count of text items\r\n"
    "               set curtextitem to text item i\r\n"
    "               tell curtextitem\r\n"
    "                   set the font of its object text to \"PingFang\"\r\n"
    "                   set s1 to its object text\r\n"
    "                   set s to s & s1 & \"|||\"\r\n"
    "               end tell\r\n"
    "           end repeat\r\n"
    "           return s\r\n"
    "       end tell\r\n"
    "   end tell\r\n"
    "end tell\r\n";

// itemidx is replaced by the item's number, counted from 1 as in the other scripts' loops.
constexpr std::string_view kOneItemTemplate =
    "tell application \"Keynote\"\r\n"
    "   activate\r\n"
    "   tell the front document\r\n"
    "       set the currentSlide to the current slide\r\n"
    "       tell currentSlide\r\n"
    "           set curtextitem to text item itemidx\r\n"
    "           tell curtextitem\r\n"
    "               set the font of its object text to \"PingFang\"\r\n"
    "               set s to its object text\r\n"
    "               return s\r\n"
    "           end tell\r\n"
    "       end tell\r\n"
    "   end tell\r\n"
    "end tell\r\n";

// Reads only: there is no activate and no font change, so Keynote is not brought to the front.
constexpr std::string_view kTextListTemplate =
    "tell application \"Keynote\"\r\n"
    "   tell the front document\r\n"
    "       set the currentSlide to the current slide\r\n"
    "       tell currentSlide\r\n"
    "           set s to \"\"\r\n"
    "           repeat with i from 1 to the count of text items\r\n"
    "               set curtextitem to text item i\r\n"
    "               tell curtextitem\r\n"
    "                   set s1 to its object text\r\n"
    "                   set s to s & s1 & \"|||\"\r\n"
    "               end tell\r\n"
    "           end repeat\r\n"
    "           return s\r\n"
    "       end tell\r\n"
    "   end tell\r\n"
    "end tell\r\n";

// Strips spaces and tabs at both ends; an all-blank text gives an empty view. Example: " ||| "
// gives "|||".
std::string_view trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> KeynoteManager::setTextFonts(const std::optional<std::string>& font) {
    return runScriptIfRunning(
        kRunningName, [&] { return scriptWithFont(kAllItemsTemplate, requireFontText(font)); });
}

std::optional<std::string> KeynoteManager::setTextFont(const std::optional<std::string>& font,
                                                       long index) {
    // The index goes in before the font, so a font whose name holds the index placeholder
    // stays as it is.
    const auto script = replacingOccurrences(kOneItemTemplate, "itemidx", std::to_string(index));
    return AppleScriptManager::runAppleScript(scriptWithFont(script, requireFontText(font)));
}

std::vector<std::string> KeynoteManager::getTextList() {
    // When Keynote is not running, the result is an empty list and no script runs.
    if (!ApplicationManager::getRunningApp(kRunningName)) {
        return {};
    }
    const auto reply = AppleScriptManager::runAppleScript(kTextListTemplate);
    // No reply, a reply holding "fail:" anywhere, or a bare separator (one item with no text) each
    // give an empty list.
    if (!reply || reply->find("fail:") != std::string::npos ||
        trimmedBlanks(*reply) == kItemSeparator) {
        return {};
    }
    // Every text is followed by the separator; the piece after the last one is dropped.
    std::vector<std::string> texts;
    std::string_view rest = *reply;
    // Example: "A|||B|||" gives A and B; "A|||B" gives only A, and an empty reply gives none.
    for (auto found = rest.find(kItemSeparator); found != std::string_view::npos;
         found = rest.find(kItemSeparator)) {
        texts.emplace_back(rest.substr(0, found));
        rest.remove_prefix(found + kItemSeparator.size());
    }
    return texts;
}

}  // namespace typehostmac
