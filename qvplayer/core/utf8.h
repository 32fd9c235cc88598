#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvplayer {

// UTF-8 to UTF-16 units; nullopt for bytes that are not well-formed UTF-8.
[[nodiscard]] std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// One code point as UTF-8 (U+FFFD for values that are not scalar values).
[[nodiscard]] std::string CodePointToUtf8(char32_t codePoint);

}  // namespace qvplayer
