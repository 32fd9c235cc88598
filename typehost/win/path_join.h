// Composition of paths that must fit a MAX_PATH buffer (260 units, terminator included).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace typehost {

// The parts joined in order, or nullopt when the result plus its terminator would not fit
// MAX_PATH: a path that does not fit is refused, never truncated.
std::optional<std::wstring> JoinWithinMaxPath(std::initializer_list<std::wstring_view> parts);
std::optional<std::string> JoinWithinMaxPath(std::initializer_list<std::string_view> parts);

}  // namespace typehost
