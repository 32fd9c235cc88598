#pragma once

#include <filesystem>

namespace qvplayer::platform {

// The folder where any media cache of the program would live: $XDG_CACHE_HOME/qvplayer, by default
// ~/.cache/qvplayer. Empty when neither variable gives an absolute folder. Not created here.
[[nodiscard]] std::filesystem::path UserCacheFolder();

// The folder of the program's settings: $XDG_CONFIG_HOME/qvplayer, by default ~/.config/qvplayer.
// Empty when neither variable gives an absolute folder. Not created here.
[[nodiscard]] std::filesystem::path UserConfigFolder();

}  // namespace qvplayer::platform
