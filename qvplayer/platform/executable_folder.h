#pragma once

#include <filesystem>

namespace qvplayer::platform {

// The folder that holds the running program's executable (symbolic links resolved). Raises
// std::filesystem::filesystem_error when the system cannot tell.
[[nodiscard]] std::filesystem::path ExecutableFolder();

}  // namespace qvplayer::platform
