#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qvplayer {

// Raised when the cipher refuses its data text.
class CipherError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// DES in electronic-codebook mode over the low bytes of the UTF-16 units of `data`, padded with
// zero units to whole blocks, under the key formed from the low bytes of the first 8 units of
// `key` (zero units when shorter). Returns the cipher bytes as upper-case hexadecimal digits,
// 16 digits per block; empty data gives an empty text. A data text ending with U+0000 is refused
// with CipherError("Error: the last char is NULL char.").
[[nodiscard]] std::string EncryptTextHex(std::u16string_view data, std::u16string_view key);

}  // namespace qvplayer
