// Test support: reads a double-quoted JavaScript string literal the way a script engine would,
// so tests can prove an escaped name comes back unchanged and ends where it should.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace typehost::testing_support {

struct ReadLiteral {
    std::string value;         // the literal's value, UTF-8
    std::size_t endAfter = 0;  // index just past the closing quote
};

inline void AppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// text[start] must be the opening double quote. nullopt when the literal is malformed: it is
// not closed, a line terminator occurs inside it, or an escape is unknown.
inline std::optional<ReadLiteral> ReadJavaScriptLiteral(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] != '"') {
        return std::nullopt;
    }
    ReadLiteral literal;
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            literal.endAfter = i + 1;
            return literal;
        }
        if (c == '\n' || c == '\r' || text.substr(i, 3) == "\xE2\x80\xA8" ||
            text.substr(i, 3) == "\xE2\x80\xA9") {
            return std::nullopt;
        }
        if (c != '\\') {
            literal.value += c;
            continue;
        }
        if (++i >= text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
            case '"':
            case '\'':
                literal.value += text[i];
                break;
            case 'u': {
                if (i + 4 >= text.size()) {
                    return std::nullopt;
                }
                const std::string hex(text.substr(i + 1, 4));
                if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                    return std::nullopt;
                }
                AppendUtf8(literal.value, static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
                i += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace typehost::testing_support
