#pragma once

// The subcommands of qvcrypt. To add one: write `int RunName(std::span<const std::string_view>)`
// in its own file here (every cli/*.cpp is part of qvcrypt), declare it below and add its row to
// kCommands in command_table.cpp.

#include <span>
#include <string_view>

namespace qvplayer::cli {

// Gets the arguments after the subcommand's name; returns the process's exit status.
using CommandFunction = int (*)(std::span<const std::string_view> args);

struct Command {
    std::string_view name;
    std::string_view synopsis;  // one line for `qvcrypt --help`
    CommandFunction run;
};

// `qvcrypt encrypt [--password-stdin] FILE...`
int RunEncrypt(std::span<const std::string_view> args);

// `qvcrypt serve [--password-stdin] [--port N] FILE.qv`
int RunServe(std::span<const std::string_view> args);

// Every subcommand, in the order --help lists them.
std::span<const Command> Commands();

}  // namespace qvplayer::cli
