/*
 * Asks the kernel, through madvise, for huge pages on the 2 MiB-aligned middle of a buffer.
 */
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace qvplayer::platform {

void PreferLargePages(void* data, std::size_t size) noexcept {
    // Transparent huge pages cover whole 2 MiB-aligned ranges inside the buffer.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21U;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + size;
    // E.g. begin 0x1001000 and size 0x500000: first rounds up to 0x1200000, last rounds down to
    // 0x1400000, and one 2 MiB range is advised; madvise's result is ignored.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = end & ~(kLargePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

}  // namespace qvplayer::platform
