#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/progress.h"

namespace qvplayer {

using Keystream = std::vector<std::uint8_t>;

// Bytes between two progress reports of XorWithKeystream.
inline constexpr std::uint64_t kProgressInterval = 999;

// The ASCII codes of EncryptTextHex(password, key): 16 bytes per 8 password units.
[[nodiscard]] Keystream BuildKeystream(std::u16string_view password, std::u16string_view key);

// XorWithKeystream over a whole of `total` bytes that is handed over in consecutive pieces: the
// keystream positions and the progress reports are exactly those of one call over the whole.
class KeystreamXor {
public:
    // Raises std::invalid_argument for an empty keystream when there are bytes to transform.
    KeystreamXor(std::span<const std::uint8_t> keystream, std::uint64_t total, ProgressSink& sink);
    // Transforms the next piece in place.
    void Apply(std::span<std::uint8_t> piece);

private:
    std::vector<std::uint8_t> unrolled_;
    std::size_t period_;
    std::uint64_t divisor_;
    std::uint64_t done_ = 0;
    std::size_t phase_ = 0;
    ProgressSink& sink_;
    ProgressTextFormatter formatter_;
};

// bytes[i] ^= keystream[i mod L], in place. Before the bytes from i = 0, 999, 1998, ... it reports
// Progress with i / (floor((N - 1) / 100) + 1): the divisor is an integer and the quotient a
// double. N = 0 reports nothing. Raises std::invalid_argument for an empty keystream and non-empty
// bytes.
void XorWithKeystream(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> keystream,
                      ProgressSink& sink);

}  // namespace qvplayer
