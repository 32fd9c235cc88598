#include "cli/commands.h"

#include <array>

namespace qvplayer::cli {

std::span<const Command> Commands() {
    static constexpr std::array kCommands{
        Command{"encrypt",
                "encrypt [--password-stdin] FILE...   write an encrypted .qv copy of each MP4 file",
                &RunEncrypt},
    };
    return kCommands;
}

}  // namespace qvplayer::cli
