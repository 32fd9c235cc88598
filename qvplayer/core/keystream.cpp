#include "core/keystream.h"

#include <algorithm>
#include <stdexcept>

#include "core/password_cipher.h"

namespace qvplayer {
namespace {

// XORs `count` bytes with the same number of keystream bytes. The fixed-width inner loop lets the
// compiler use vector registers at every optimisation level that vectorises.
void XorRun(std::uint8_t* __restrict bytes, const std::uint8_t* __restrict key,
            std::size_t count) noexcept {
    constexpr std::size_t kWidth = 64;
    std::size_t done = 0;
    for (; done + kWidth <= count; done += kWidth) {
        for (std::size_t j = 0; j < kWidth; ++j) {
            bytes[done + j] ^= key[done + j];
        }
    }
    for (; done < count; ++done) {
        bytes[done] ^= key[done];
    }
}

}  // namespace

Keystream BuildKeystream(std::u16string_view password, std::u16string_view key) {
    const std::string hex = EncryptTextHex(password, key);
    return {hex.begin(), hex.end()};
}

void XorWithKeystream(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> keystream,
                      ProgressSink& sink) {
    const std::uint64_t size = bytes.size();
    if (size == 0) {
        return;
    }
    if (keystream.empty()) {
        throw std::invalid_argument("XorWithKeystream: empty keystream");
    }
    const std::size_t period = keystream.size();
    // The keystream laid out cyclically for one whole interval from any phase, so that every run
    // between two reports reads its key bytes contiguously.
    std::vector<std::uint8_t> unrolled(period + kProgressInterval);
    for (std::size_t j = 0; j < unrolled.size(); ++j) {
        unrolled[j] = keystream[j % period];
    }

    ProgressTextFormatter formatter(LocaleDecimalSeparator());
    const std::uint64_t divisor = (size - 1) / 100 + 1;
    std::size_t phase = 0;
    for (std::uint64_t i = 0; i < size; i += kProgressInterval) {
        const double value = static_cast<double>(i) / static_cast<double>(divisor);
        sink.Progress(value, formatter.Format(value));
        const auto run = static_cast<std::size_t>(std::min(kProgressInterval, size - i));
        XorRun(bytes.data() + i, unrolled.data() + phase, run);
        phase = (phase + run) % period;
    }
}

}  // namespace qvplayer
