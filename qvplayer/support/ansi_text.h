#pragma once

// The system's ANSI code page, which the HTTP client uses when it is not told to use UTF-8. On
// Linux that is the character set of the user's locale (LC_ALL, LC_CTYPE, LANG).

#include <string>
#include <string_view>

namespace qvplayer::support {

// Bytes in the locale's character set as UTF-8 text; bytes that do not decode become U+FFFD.
[[nodiscard]] std::string AnsiToUtf8(std::string_view bytes);

// UTF-8 text in the locale's character set; characters it cannot hold become "?".
[[nodiscard]] std::string Utf8ToAnsi(std::string_view text);

}  // namespace qvplayer::support
