/*
 * Holds the fixed table of qvcrypt subcommands. main searches it by name and --help prints its
 * synopses in table order.
 */
#include "cli/commands.h"

#include <array>

namespace qvplayer::cli {

std::span<const Command> Commands() {
    static constexpr std::array kCommands{
        Command{"encrypt",
                "encrypt [--password-stdin] FILE...   write an encrypted .qv copy of each MP4 file",
                &RunEncrypt},
        Command{"serve",
                "serve [--password-stdin] [--port N] FILE.qv   play FILE.qv over HTTP on 127.0.0.1",
                &RunServe},
    };
    // The span refers to static storage, so it stays valid for the whole run.
    return kCommands;
}

}  // namespace qvplayer::cli
