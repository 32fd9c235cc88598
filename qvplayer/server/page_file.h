#pragma once

#include <filesystem>
#include <string>

namespace qvplayer::server {

// The page served at "/": a file of this name in the executable's folder.
inline constexpr const char* kPageFileName = "qvplayer.dll";

// The whole file as UTF-8 text (ill-formed bytes become U+FFFD). Raises std::runtime_error with a
// message naming the file when it cannot be read.
[[nodiscard]] std::string ReadPageText(const std::filesystem::path& file);

}  // namespace qvplayer::server
