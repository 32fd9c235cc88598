// Which installed-font files are listed and with which names: the candidate test on the path, the
// gate against the faces GDI knows, the choice of language, and the entry text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "portable/name_table.h"

namespace typehost {

// The names of one language, converted: family in UTF-8 and in the ANSI code page, the rest UTF-8.
struct LanguageNames {
    std::string familyUtf8;
    std::string familyAnsi;
    std::string subfamily;
    std::string fullName;
    std::string postScriptName;
};

// Indexed by NameLanguage: Chinese, Japanese, English.
using FontNameSlots = std::array<LanguageNames, kNameLanguageCount>;

struct ChosenNames {
    std::string postScriptName;
    std::string family;
    std::string fullName;
    std::string subfamily;
};

// A path is a candidate when its last four characters, ASCII upper-cased, are ".TTF" or ".OTF".
bool IsCandidateFontPath(std::string_view path);

// True when some face occurs in the Chinese, Japanese or English ANSI family name.
bool PassesFaceGate(const FontNameSlots& names, const std::vector<std::string>& faces);

// Family of the first language with a UTF-8 family (Chinese, Japanese, else English); the other
// fields from the first non-empty slot in that language's fallback order.
ChosenNames ChooseNames(const FontNameSlots& names);

// Appends "PostScript|family|full|subfamily|path||".
void AppendFontEntry(std::string& reply, const ChosenNames& names, std::string_view path);

}  // namespace typehost
