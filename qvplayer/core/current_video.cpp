/*
 * Keeps the current deciphered video behind a shared pointer swapped under a mutex: Snapshot
 * copies the pointer under the lock, and Replace or Clear install a new buffer, with an empty one
 * standing for none.
 */
#include "current_video.h"

#include <utility>

#include "platform/memory.h"

namespace qvplayer {

VideoBuffer::VideoBuffer(std::uint64_t size)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size))),
      size_(size) {
    platform::PreferLargePages(bytes_.get(), static_cast<std::size_t>(size));
}

CurrentVideo::CurrentVideo() : video_(std::make_shared<const VideoBuffer>(0)) {}

VideoSnapshot CurrentVideo::Snapshot() const {
    const std::lock_guard lock(mutex_);
    return video_;
}

void CurrentVideo::Replace(std::unique_ptr<VideoBuffer> video) {
    VideoSnapshot next =
        video ? VideoSnapshot(std::move(video)) : std::make_shared<const VideoBuffer>(0);
    VideoSnapshot previous;
    {
        const std::lock_guard lock(mutex_);
        previous = std::exchange(video_, std::move(next));
    }
    // The old buffer is released outside the lock; readers holding it keep it alive.
}

void CurrentVideo::Clear() {
    Replace(nullptr);
}

}  // namespace qvplayer
