// Child processes whose standard output is captured.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace typehostmac::platform {

// Starts `launchPath` with `arguments` (standard input and error inherited), reads its standard
// output to the end and reaps the child. Nothing when the program cannot be started.
std::optional<std::string> runTaskCapturingOutput(const std::string& launchPath,
                                                  const std::vector<std::string>& arguments);

}  // namespace typehostmac::platform
