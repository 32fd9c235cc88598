#include "platform/user_folders.h"

#include <cstdlib>

namespace qvplayer::platform {
namespace {

namespace fs = std::filesystem;

// $variable when it names an absolute folder (relative values are invalid and ignored), else
// $HOME/fallback, else empty.
fs::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return fs::path(value) / "qvplayer";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return fs::path(home) / fallback / "qvplayer";
    }
    return {};
}

}  // namespace

fs::path UserCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

fs::path UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace qvplayer::platform
