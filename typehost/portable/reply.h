// Replies handed to the host: constant strings of the library or heap blocks that are never freed.
#pragma once

#include <string_view>

namespace typehost {

inline constexpr const char* kEmptyReply = "";
inline constexpr const char* kFailReply = "fail:";

// Copies text into a new malloc block of exactly its length plus one (the terminator). The host
// never gives the block back, so it is deliberately never freed. Throws std::bad_alloc.
const char* HeapReply(std::string_view text);

}  // namespace typehost
