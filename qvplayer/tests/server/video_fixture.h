#pragma once

#include "core/current_video.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace qvplayer::testing {

// A video whose every byte depends on its generation and position, so a reply can be checked to
// be one whole video of one generation.
// The pattern repeats every kPeriod bytes (a prime, so it never lines up with buffer sizes).
inline constexpr std::uint64_t kPeriod = 65521;

inline std::uint8_t VideoByte(std::uint32_t generation, std::uint64_t position) {
    const std::uint64_t p = position % kPeriod;
    return static_cast<std::uint8_t>((p * 31 + generation * 7 + (p >> 9)) & 0xFF);
}

inline std::uint64_t VideoSize(std::uint32_t generation, std::uint64_t base) {
    return base + generation * 4099ULL;  // a distinct length for each generation
}

inline std::unique_ptr<VideoBuffer> MakeVideo(std::uint32_t generation, std::uint64_t base) {
    const auto size = VideoSize(generation, base);
    auto video = std::make_unique<VideoBuffer>(size);
    for (std::uint64_t i = 0; i < size && i < kPeriod; ++i) {
        video->data()[i] = VideoByte(generation, i);
    }
    for (std::uint64_t i = kPeriod; i < size; i += kPeriod) {
        std::memcpy(video->data() + i, video->data(), std::min(kPeriod, size - i));
    }
    return video;
}

inline std::string VideoBytes(std::uint32_t generation, std::uint64_t base) {
    const auto video = MakeVideo(generation, base);
    return {reinterpret_cast<const char*>(video->data()), static_cast<std::size_t>(video->size())};
}

}  // namespace qvplayer::testing
