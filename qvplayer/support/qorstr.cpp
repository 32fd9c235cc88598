#include "support/qorstr.h"

#include <cstddef>

namespace qvplayer::support {

namespace {

// The separator's UTF-8 form; UTF-8 never matches inside another character, so a plain search
// finds exactly its occurrences.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

Fqorfenjiestr splitstr(std::string_view s, char32_t sep) {
    Fqorfenjiestr pieces;
    if (s.empty()) {
        return pieces;
    }
    const std::string mark = Utf8Of(sep);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(mark, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(s.substr(from));
            return pieces;
        }
        pieces.emplace_back(s.substr(from, at - from));
        from = at + mark.size();
    }
}

int piececount(std::string_view s, char32_t sep) {
    const std::string mark = Utf8Of(sep);
    int count = 1;
    for (std::size_t at = s.find(mark); at != std::string_view::npos;
         at = s.find(mark, at + mark.size())) {
        ++count;
    }
    return count;
}

BetweenStrResult betweenstr(std::string_view s, std::string_view start, std::string_view end) {
    const std::size_t startAt = s.find(start);
    if (startAt == std::string_view::npos) {
        return {std::string(), std::string(s)};
    }
    const std::string_view after = s.substr(startAt + start.size());
    const std::size_t endAt = after.find(end);
    if (endAt == std::string_view::npos) {
        return {std::string(), std::string(after)};
    }
    return {std::string(after.substr(0, endAt)), std::string(after.substr(endAt + end.size()))};
}

}  // namespace qvplayer::support
