/*
 * Joins path parts for UTF-16 and ANSI alike through one template, and refuses any result too long
 * for a MAX_PATH buffer.
 */
#include "win/path_join.h"

#include <windows.h>

namespace typehost {
namespace {

template <typename Char>
std::optional<std::basic_string<Char>> Join(
    std::initializer_list<std::basic_string_view<Char>> parts) {
    std::size_t length = 0;
    for (const auto part : parts) {
        length += part.size();
    }
    // The +1 is the terminator: 259 units fit, 260 are refused.
    if (length + 1 > MAX_PATH) {
        return std::nullopt;
    }
    std::basic_string<Char> path;
    // Reserving the total once avoids regrowing the string while appending.
    path.reserve(length);
    for (const auto part : parts) {
        path += part;
    }
    return path;
}

}  // namespace

std::optional<std::wstring> JoinWithinMaxPath(std::initializer_list<std::wstring_view> parts) {
    return Join(parts);
}

std::optional<std::string> JoinWithinMaxPath(std::initializer_list<std::string_view> parts) {
    return Join(parts);
}

}  // namespace typehost
