// qvcrypt: the video tool's functions for batch use and headless machines.

#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace {

// Uses %.*s because the synopses are string_views with no terminating null.
void PrintHelp(std::FILE* out) {
    std::fputs(
        "Usage: qvcrypt COMMAND [ARGUMENTS]\n"
        "\n"
        "Commands:\n",
        out);
    for (const auto& command : qvplayer::cli::Commands()) {
        std::fprintf(out, "  %.*s\n", static_cast<int>(command.synopsis.size()),
                     command.synopsis.data());
    }
    std::fputs(
        "\n"
        "encrypt writes, for every FILE, an encrypted copy named 加密NAME.qv beside it, exactly "
        "as\n"
        "the desktop program does; only files whose path contains \".mp4\" are accepted. An\n"
        "existing copy of that name is replaced once the new one is complete.\n"
        "The password is asked twice on the terminal without being shown, or read once from the\n"
        "first line of standard input with --password-stdin. It is never taken from the command\n"
        "line, where other users could see it. The FixedKey setting is read from\n"
        "$XDG_CONFIG_HOME/qvplayer/qvplayer.conf (default Tb4nWq8sLe2zKc).\n"
        "\n"
        "Exit status: 0 when every file was encrypted, 1 when any file was refused or failed,\n"
        "2 for wrong usage.\n"
        "\n"
        "  -h, --help   show this help\n",
        out);
}

}  // namespace

// No arguments prints the help to stderr with status 2; an explicit help request prints it to
// stdout with status 0.
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintHelp(stderr);
        return 2;
    }
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        PrintHelp(stdout);
        return 0;
    }
    for (const auto& command : qvplayer::cli::Commands()) {
        if (command.name == args[0]) {
            // Hands over everything after the command name: "qvcrypt encrypt a.mp4" calls
            // RunEncrypt with {"a.mp4"}. The views point into argv, which outlives the call.
            return command.run(std::span(args).subspan(1));
        }
    }
    // Any first word that is not help and not in the table is wrong usage, status 2.
    std::fprintf(stderr, "qvcrypt: unknown command '%.*s' (see qvcrypt --help)\n",
                 static_cast<int>(args[0].size()), args[0].data());
    return 2;
}
