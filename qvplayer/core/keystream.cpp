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

KeystreamXor::KeystreamXor(std::span<const std::uint8_t> keystream, std::uint64_t total,
                           ProgressSink& sink)
    : period_(keystream.size()),
      divisor_(total == 0 ? 1 : (total - 1) / 100 + 1),
      sink_(sink),
      formatter_(total == 0 ? std::string(".") : LocaleDecimalSeparator()) {
    if (total == 0) {
        return;
    }
    if (keystream.empty()) {
        throw std::invalid_argument("XorWithKeystream: empty keystream");
    }
    // The keystream laid out cyclically for one whole interval from any phase, so that every run
    // between two reports reads its key bytes contiguously.
    unrolled_.resize(period_ + kProgressInterval);
    for (std::size_t j = 0; j < unrolled_.size(); ++j) {
        unrolled_[j] = keystream[j % period_];
    }
}

void KeystreamXor::Apply(std::span<std::uint8_t> piece) {
    std::size_t at = 0;
    while (at < piece.size()) {
        const std::uint64_t sinceReport = done_ % kProgressInterval;
        if (sinceReport == 0) {
            const double value = static_cast<double>(done_) / static_cast<double>(divisor_);
            sink_.Progress(value, formatter_.Format(value));
        }
        const auto run = static_cast<std::size_t>(
            std::min<std::uint64_t>(kProgressInterval - sinceReport, piece.size() - at));
        XorRun(piece.data() + at, unrolled_.data() + phase_, run);
        phase_ = (phase_ + run) % period_;
        at += run;
        done_ += run;
    }
}

void XorWithKeystream(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> keystream,
                      ProgressSink& sink) {
    KeystreamXor(keystream, bytes.size(), sink).Apply(bytes);
}

}  // namespace qvplayer
