/*
 * Decides which font files are listed and under which names: a path test on the extension, a gate
 * that looks for GDI face names inside the ANSI family names, a choice of language, and the reply
 * text. ChooseNames picks the family's language and reuses that language's fallback order for the
 * other three fields, and AppendFontEntry writes the chosen names out.
 */
#include "portable/font_names.h"

#include <algorithm>

namespace typehost {
namespace {

constexpr auto kChinese = static_cast<std::size_t>(NameLanguage::Chinese);
constexpr auto kJapanese = static_cast<std::size_t>(NameLanguage::Japanese);
constexpr auto kEnglish = static_cast<std::size_t>(NameLanguage::English);

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

using LanguageOrder = std::array<std::size_t, kNameLanguageCount>;

// Example: choosing Japanese gives Japanese, Chinese, English; English, or any other index, puts
// English first.
LanguageOrder FallbackOrder(std::size_t chosen) {
    if (chosen == kChinese) {
        return {kChinese, kEnglish, kJapanese};
    }
    if (chosen == kJapanese) {
        return {kJapanese, kChinese, kEnglish};
    }
    return {kEnglish, kChinese, kJapanese};
}

// Reads the same member from each slot through the member pointer, so one search serves the
// PostScript, full and subfamily names; the result is empty when every slot's member is empty.
std::string FirstNonEmpty(const FontNameSlots& names, const LanguageOrder& order,
                          std::string LanguageNames::*field) {
    for (const std::size_t language : order) {
        const std::string& text = names.at(language).*field;
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}

}  // namespace

bool IsCandidateFontPath(std::string_view path) {
    if (path.size() < 4) {
        return false;
    }
    // Only the last four characters count, so "a.ttf.bak" is refused while ".ttf" on its own is
    // accepted.
    std::string extension(path.substr(path.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiUpper);
    return extension == ".TTF" || extension == ".OTF";
}

bool PassesFaceGate(const FontNameSlots& names, const std::vector<std::string>& faces) {
    // This is a substring match, so a face "Arial" passes the family "Arial Narrow".
    return std::any_of(faces.begin(), faces.end(), [&names](const std::string& face) {
        return std::any_of(names.begin(), names.end(), [&face](const LanguageNames& language) {
            return language.familyAnsi.find(face) != std::string::npos;
        });
    });
}

ChosenNames ChooseNames(const FontNameSlots& names) {
    // The family comes from the chosen slot even when that slot is the default English one and is
    // itself empty.
    std::size_t chosen = kEnglish;
    if (!names.at(kChinese).familyUtf8.empty()) {
        chosen = kChinese;
    } else if (!names.at(kJapanese).familyUtf8.empty()) {
        chosen = kJapanese;
    }
    const LanguageOrder order = FallbackOrder(chosen);
    return ChosenNames{
        .postScriptName = FirstNonEmpty(names, order, &LanguageNames::postScriptName),
        .family = names.at(chosen).familyUtf8,
        .fullName = FirstNonEmpty(names, order, &LanguageNames::fullName),
        .subfamily = FirstNonEmpty(names, order, &LanguageNames::subfamily),
    };
}

void AppendFontEntry(std::string& reply, const ChosenNames& names, std::string_view path) {
    for (const std::string_view field :
         {std::string_view(names.postScriptName), std::string_view(names.family),
          std::string_view(names.fullName), std::string_view(names.subfamily)}) {
        reply += field;
        reply += '|';
    }
    reply += path;
    reply += "||";
}

}  // namespace typehost
