// Containment at the export boundary and the diagnostic lines on standard output.
#pragma once

#include <exception>
#include <string_view>

namespace typehost {

// Writes one message line through the standard output stream, then flushes.
void LogLine(std::string_view message);
// As LogLine, with a prefix before the message (e.g. "error: ").
void LogLine(std::string_view prefix, std::string_view message);

// Runs body() and returns its reply. A standard-library failure thrown out of it is logged as
// prefix + message and turned into failureReply; nothing escapes into the host.
template <typename Body>
const char* ReplyOrCatch(Body&& body, const char* failureReply,
                         std::string_view logPrefix = {}) noexcept {
    try {
        return body();
    } catch (const std::exception& failure) {
        try {
            LogLine(logPrefix, failure.what());
        } catch (...) {  // the log line itself could not be written; the reply still stands
        }
    } catch (...) {
        try {
            LogLine(logPrefix, "unknown exception");
        } catch (...) {
        }
    }
    return failureReply;
}

}  // namespace typehost
