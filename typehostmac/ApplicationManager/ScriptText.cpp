/*
 * Text helpers for building scripts: a literal replace-all, escaping for AppleScript double-quoted
 * and ExtendScript single-quoted literals, and the check that a font value is present.
 */
#include "ApplicationManager/ScriptText.h"

#include <stdexcept>

namespace typehostmac {

std::string replacingOccurrences(std::string_view text, std::string_view target,
                                 std::string_view replacement) {
    // An empty target would match at every position, so the text comes back unchanged.
    if (target.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (auto found = text.find(target); found != std::string_view::npos;
         found = text.find(target, start)) {
        result.append(text.substr(start, found - start)).append(replacement);
        // Searching resumes after the whole match, so in "aaa" the target "aa" replaced by "b"
        // gives "ba".
        start = found + target.size();
    }
    return result.append(text.substr(start));
}

std::string appleScriptStringContent(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string extendScriptStringContent(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\'':
                escaped += "\\'";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                // U+2028 and U+2029 end a line inside a script string as well.
                if (text.substr(i).starts_with("\xE2\x80\xA8") ||
                    text.substr(i).starts_with("\xE2\x80\xA9")) {
                    // The third byte tells the two apart; skipping two more bytes plus the loop's
                    // own step consumes the whole three-byte sequence.
                    escaped += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

const std::string& requireFontText(const std::optional<std::string>& font) {
    if (!font) {
        // The font is thrown rather than returned as absent, so the exports' catch turns it into a
        // "fail: " reply with this message.
        throw std::invalid_argument("the font text is missing or is not a string");
    }
    return *font;
}

}  // namespace typehostmac
