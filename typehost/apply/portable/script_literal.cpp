#include "apply/portable/script_literal.h"

#include <array>

namespace typehost {
namespace {

void AppendUnicodeEscape(std::string& out, unsigned codePoint) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(codePoint >> shift) & 0xFU];
    }
}

}  // namespace

std::string EscapeForJavaScriptString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // U+2028 and U+2029 end a line inside an ExtendScript literal: E2 80 A8 / E2 80 A9.
        if (byte == 0xE2 && i + 2 < utf8.size() && utf8.substr(i + 1, 2) == "\x80\xA8") {
            AppendUnicodeEscape(out, 0x2028);
            // Skips the two continuation bytes; the loop's ++i then steps past the sequence.
            i += 2;
        } else if (byte == 0xE2 && i + 2 < utf8.size() && utf8.substr(i + 1, 2) == "\x80\xA9") {
            AppendUnicodeEscape(out, 0x2029);
            i += 2;
        } else if (byte == '\\' || byte == '"' || byte == '\'') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            AppendUnicodeEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string EscapeForVbScriptString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '"') {
            // A quote is written twice, so a"b becomes a""b.
            out += '"';
        }
        out += c;
    }
    return out;
}

}  // namespace typehost
