#include "portable/reply.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace typehost {

const char* HeapReply(std::string_view text) {
    // malloc, not new[]: the block outlives every object of the library and is never released.
    auto* block =
        static_cast<char*>(std::malloc(text.size() + 1));  // NOLINT(cppcoreguidelines-no-malloc)
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if (!text.empty()) {
        std::memcpy(block, text.data(), text.size());
    }
    block[text.size()] = '\0';
    return block;
}

}  // namespace typehost
