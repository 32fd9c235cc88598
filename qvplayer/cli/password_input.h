#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvplayer::cli {

// Shows `prompt` on the controlling terminal and reads one line from it with echo switched off
// (restored afterwards, also when the process is interrupted). nullopt at end of input. Raises
// std::system_error when there is no terminal.
[[nodiscard]] std::optional<std::string> ReadPasswordFromTerminal(std::string_view prompt);

// The first line of standard input, without its line end; nullopt when the input is empty.
[[nodiscard]] std::optional<std::string> ReadPasswordFromStdin();

}  // namespace qvplayer::cli
