#pragma once

// DES block encryption (FIPS 46-3). Bit 1 of a block or key is the most significant bit of its
// first byte, which is bit 63 of the std::uint64_t holding the eight bytes in big-endian order.

#include <array>
#include <cstdint>

namespace qvplayer::des {

using RoundKeys = std::array<std::uint64_t, 16>;  // 48 bits each, in the low bits

// The key schedule (PC-1, rotations, PC-2); the parity bits of the key take no part.
[[nodiscard]] RoundKeys ScheduleKeys(std::uint64_t key) noexcept;

// IP, sixteen rounds with round keys 1 to 16, the swap of the halves, and IP^-1.
[[nodiscard]] std::uint64_t EncryptBlock(std::uint64_t block, const RoundKeys& keys) noexcept;

}  // namespace qvplayer::des
