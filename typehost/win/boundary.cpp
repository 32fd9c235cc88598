/*
 * Writes diagnostic lines to standard output; std::endl flushes after every line.
 */
#include "win/boundary.h"

#include <iostream>

namespace typehost {

void LogLine(std::string_view message) {
    std::cout << message << std::endl;
}

void LogLine(std::string_view prefix, std::string_view message) {
    std::cout << prefix << message << std::endl;
}

}  // namespace typehost
