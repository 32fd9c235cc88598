#pragma once

#include <cstddef>

namespace qvplayer::platform {

// Tells the system that a large buffer about to be filled whole is better backed by large pages:
// far fewer page faults while a video is read into it. Only a hint; nothing changes when refused.
void PreferLargePages(void* data, std::size_t size) noexcept;

}  // namespace qvplayer::platform
