/*
 * Finds the FixedKey entry in the [General] group of an INI settings file and decodes its text
 * value to UTF-16. ReadFixedKey scans line by line, trimming blanks and tracking the current
 * group, and passes each matching value to IniTextValue; a later valid entry overrides an earlier
 * one, and one that fails to decode keeps the value before it.
 */
#include "core/fixed_key.h"

#include <fstream>
#include <optional>

#include "core/utf8.h"
#include "platform/user_folders.h"

namespace qvplayer {
namespace {

// Strips spaces and tabs from both ends and keeps those inside ("  a b " gives "a b"); all-blank
// text gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The -1 returned for a non-hex character is what ends the \x digit loop.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One text value of an INI entry as the settings are written: "..." quotes keep ';' and ','
// literal, backslash escapes (\\ \" \t \n \r \a \b \f \v \0 \xHHHH), UTF-8 elsewhere, and a leading
// "@@" standing for a text that starts with "@". nullopt for a list (a ',' outside quotes) or for
// bytes that are not UTF-8.
std::optional<std::u16string> IniTextValue(std::string_view raw) {
    std::u16string value;
    std::string pending;  // raw UTF-8 since the last escape
    auto flush = [&]() {
        auto units = Utf8ToUtf16(pending);
        pending.clear();
        if (!units) {
            return false;
        }
        value += *units;
        return true;
    };
    bool quoted = false;
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && at + 1 < raw.size()) {
            const char escape = raw[++at];
            char16_t unit = 0;
            switch (escape) {
                case 'a':
                    unit = u'\a';
                    break;
                case 'b':
                    unit = u'\b';
                    break;
                case 'f':
                    unit = u'\f';
                    break;
                case 'n':
                    unit = u'\n';
                    break;
                case 'r':
                    unit = u'\r';
                    break;
                case 't':
                    unit = u'\t';
                    break;
                case 'v':
                    unit = u'\v';
                    break;
                case '0':
                    unit = u'\0';
                    break;
                case 'x': {
                    unsigned hex = 0;
                    int digits = 0;
                    // Reads up to four hex digits: "\x41" gives U+0041, and "\x" with no digit
                    // after it gives U+0000.
                    while (digits < 4 && at + 1 < raw.size() && HexValue(raw[at + 1]) >= 0) {
                        hex = hex * 16 + static_cast<unsigned>(HexValue(raw[++at]));
                        ++digits;
                    }
                    unit = static_cast<char16_t>(hex);
                    break;
                }
                default:
                    // Any other character stands for itself, so a doubled backslash gives one
                    // backslash and a backslash-quote gives a quote; a non-ASCII byte becomes one
                    // unit holding its byte value.
                    unit = static_cast<char16_t>(static_cast<unsigned char>(escape));
            }
            // Pending UTF-8 is decoded before the escaped unit is appended, so the units stay in
            // text order.
            if (!flush()) {
                return std::nullopt;
            }
            value.push_back(unit);
        } else if (!quoted && c == ',') {
            return std::nullopt;
        } else if (!quoted && c == ';') {
            break;
        } else {
            pending.push_back(c);
        }
    }
    if (!flush()) {
        return std::nullopt;
    }
    if (value.starts_with(u"@@")) {
        value.erase(0, 1);
    } else if (value.starts_with(u"@String(") && value.ends_with(u")")) {
        // "@String(abc)" has 12 units, and substr(8, 3) leaves "abc".
        value = value.substr(8, value.size() - 9);
    }
    return value;
}

}  // namespace

std::filesystem::path SettingsFile() {
    const std::filesystem::path folder = platform::UserConfigFolder();
    // With no configuration folder, the empty path is returned as is rather than a relative
    // qvplayer.conf.
    return folder.empty() ? folder : folder / "qvplayer.conf";
}

std::u16string ReadFixedKey(const std::filesystem::path& settingsFile) {
    std::u16string key(kDefaultFixedKey);
    std::ifstream file(settingsFile, std::ios::binary);
    bool inGeneral = false;
    std::string line;
    // A missing or unopenable file fails the stream test, so the default key is returned.
    while (file && std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string_view text = Trim(line);
        if (text.starts_with('[')) {
            // Every group header switches the flag, and only an exact "[General]" after trimming
            // turns it on; lines before any header are skipped.
            inGeneral = text == "[General]";
            continue;
        }
        const auto equals = text.find('=');
        if (!inGeneral || equals == std::string_view::npos ||
            Trim(text.substr(0, equals)) != "FixedKey") {
            continue;
        }
        if (auto value = IniTextValue(Trim(text.substr(equals + 1)))) {
            key = std::move(*value);
        }
    }
    return key;
}

}  // namespace qvplayer
