#pragma once

#include <string>
#include <string_view>

namespace qvplayer::support {

// Bytes read as UTF-8: well-formed sequences are kept, each ill-formed part becomes U+FFFD, so
// the result is always valid UTF-8.
[[nodiscard]] std::string DecodeUtf8Lossy(std::string_view bytes);

}  // namespace qvplayer::support
