// Sets fonts of the text items on Keynote's current slide and lists their texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace typehostmac {

class KeynoteManager {
public:
    KeynoteManager() = delete;

    // Every text item of the current slide; replies with their texts, each followed by "|||".
    static std::optional<std::string> setTextFonts(const std::optional<std::string>& font);

    // The one text item at `index` (from 1); replies with its text. Runs without a running check.
    static std::optional<std::string> setTextFont(const std::optional<std::string>& font,
                                                  long index);

    // The texts of the current slide's text items in slide order; empty when there are none.
    static std::vector<std::string> getTextList();
};

}  // namespace typehostmac
