#pragma once

// String helpers of the program's own modules. Texts are UTF-8; a separator is one character.

#include <string>
#include <string_view>
#include <vector>

namespace qvplayer::support {

// A dynamic array of texts.
using Fqorfenjiestr = std::vector<std::string>;

// The pieces of `s` between occurrences of `sep`: none for an empty text, `s` itself when `sep`
// does not occur, otherwise piececount(s, sep) pieces (empty ones included).
[[nodiscard]] Fqorfenjiestr splitstr(std::string_view s, char32_t sep);

// 1 + the number of occurrences of `sep` in `s`.
[[nodiscard]] int piececount(std::string_view s, char32_t sep);

struct BetweenStrResult {
    std::string between;
    std::string rest;
};

// The text between the first `start` and the next `end` after it, and the text after that `end`.
// Without `start`: nothing between, `s` as rest. With `start` but no `end` after it: nothing
// between, the text after `start` as rest.
[[nodiscard]] BetweenStrResult betweenstr(std::string_view s, std::string_view start,
                                          std::string_view end);

}  // namespace qvplayer::support
