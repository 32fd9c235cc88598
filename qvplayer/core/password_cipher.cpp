/*
 * Turns a UTF-16 text into upper-case hex DES ciphertext: LowBytesBlock packs eight units into a
 * 64-bit block, the key's first eight units are scheduled once, and each data block is encrypted
 * on its own.
 */
#include "core/password_cipher.h"

#include <cstdint>

#include "core/des.h"

namespace qvplayer {
namespace {

constexpr std::size_t kBlockUnits = 8;

// Eight units from `first` (zero units past the end), low byte of each, big-endian in one word.
std::uint64_t LowBytesBlock(std::u16string_view text, std::size_t first) noexcept {
    std::uint64_t block = 0;
    for (std::size_t j = 0; j < kBlockUnits; ++j) {
        const std::size_t at = first + j;
        // Only the low byte of each unit is used: u"AB" from position 0 gives 0x4142000000000000.
        const std::uint64_t low = at < text.size() ? (text[at] & 0xFFU) : 0U;
        block = (block << 8U) | low;
    }
    return block;
}

}  // namespace

std::string EncryptTextHex(std::u16string_view data, std::u16string_view key) {
    if (!data.empty() && data.back() == u'\0') {
        throw CipherError("Error: the last char is NULL char.");
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    // Rounds up: 9 units make 2 blocks, the second padded with seven zero units, giving 32 hex
    // digits.
    const std::size_t blocks = (data.size() + kBlockUnits - 1) / kBlockUnits;
    std::string hex;
    if (blocks == 0) {
        return hex;
    }
    hex.reserve(blocks * 16);
    const des::RoundKeys roundKeys = des::ScheduleKeys(LowBytesBlock(key, 0));
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::uint64_t cipher =
            des::EncryptBlock(LowBytesBlock(data, block * kBlockUnits), roundKeys);
        // Most significant nibble first, so a block starting with bytes 0x01 0x23 prints as
        // "0123".
        for (int shift = 60; shift >= 0; shift -= 4) {
            hex.push_back(kHexDigits[(cipher >> static_cast<unsigned>(shift)) & 0xFU]);
        }
    }
    return hex;
}

}  // namespace qvplayer
