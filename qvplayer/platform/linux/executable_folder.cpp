#include "platform/executable_folder.h"

namespace qvplayer::platform {

std::filesystem::path ExecutableFolder() {
    // The kernel keeps this link pointing at the executable even when started through a symlink.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace qvplayer::platform
