#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace qvplayer {

// One deciphered video in memory. Storage is left uninitialised on creation because the
// decryption fills every byte; after it is published it never changes.
class VideoBuffer {
public:
    explicit VideoBuffer(std::uint64_t size);

    [[nodiscard]] std::uint8_t* data() noexcept { return bytes_.get(); }
    [[nodiscard]] const std::uint8_t* data() const noexcept { return bytes_.get(); }
    [[nodiscard]] std::uint64_t size() const noexcept { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::uint64_t size_;
};

using VideoSnapshot = std::shared_ptr<const VideoBuffer>;

// The shared slot holding the most recently deciphered video. The window thread replaces or
// clears it; server threads take a snapshot and read it with a position of their own, so a
// replacement never pulls bytes from under a running response.
class CurrentVideo {
public:
    CurrentVideo();

    // Never null: an empty buffer stands for "no video yet".
    [[nodiscard]] VideoSnapshot Snapshot() const;
    void Replace(std::unique_ptr<VideoBuffer> video);
    void Clear();

private:
    mutable std::mutex mutex_;
    VideoSnapshot video_;
};

}  // namespace qvplayer
