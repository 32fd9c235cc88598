/*
 * Converts between UTF-8 and UTF-16 by hand. Utf8ToUtf16 decodes one sequence at a time from its
 * lead byte, checks its continuation bytes and value range, and emits one unit or a surrogate
 * pair. CodePointToUtf8 encodes a single code point.
 */
#include "core/utf8.h"

#include <cstdint>

namespace qvplayer {

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    std::u16string units;
    // Each sequence yields no more UTF-16 units than it has bytes, so utf8.size() units always
    // suffice.
    units.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[at]);
        std::size_t length = 0;
        char32_t point = 0;
        char32_t minimum = 0;
        // The lead byte sets the sequence length and the smallest value that length may encode;
        // bytes 0x80 to 0xBF and 0xF8 upward fall to the final else and are rejected.
        if (lead < 0x80U) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
            point = lead & 0x1FU;
            minimum = 0x80;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
            point = lead & 0x0FU;
            minimum = 0x800;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
            point = lead & 0x07U;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the input is rejected; at < size here, so the
        // subtraction cannot wrap.
        if (utf8.size() - at < length) {
            return std::nullopt;
        }
        for (std::size_t j = 1; j < length; ++j) {
            const auto next = static_cast<std::uint8_t>(utf8[at + j]);
            if ((next & 0xC0U) != 0x80U) {
                return std::nullopt;
            }
            // E.g. C3 A9: point starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9, which passes
            // the minimum of 0x80.
            point = (point << 6U) | (next & 0x3FU);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        if (point >= 0x10000) {
            const char32_t offset = point - 0x10000;
            // E.g. U+1F600: offset 0xF600 gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
            // 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800U + (offset >> 10U)));
            units.push_back(static_cast<char16_t>(0xDC00U + (offset & 0x3FFU)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
        at += length;
    }
    return units;
}

std::string CodePointToUtf8(char32_t codePoint) {
    // Surrogates and values past U+10FFFF are replaced before encoding, so every output is
    // well-formed UTF-8.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = 0xFFFD;
    }
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (codePoint >> 6U)));
        out.push_back(static_cast<char>(0x80U | (codePoint & 0x3FU)));
    } else if (codePoint < 0x10000) {
        // E.g. U+20AC gives the bytes E2 82 AC.
        out.push_back(static_cast<char>(0xE0U | (codePoint >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (codePoint & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (codePoint >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((codePoint >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (codePoint & 0x3FU)));
    }
    return out;
}

}  // namespace qvplayer
