/*
 * Writes log lines to standard error in the form "<local time with milliseconds>
 * <program>[<pid>:<tid>] <message>". The program name is read from /proc on each call, and each
 * line is sent with as few write calls as the kernel allows.
 */
#include "platform/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

namespace typehostmac::platform {
namespace {

std::string programName() {
    std::array<char, 256> buffer{};
    // readlink does not add a terminator, so one byte is held back and the returned length is
    // used; a longer path is cut at 255 bytes.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // When the link cannot be read, a fixed name is used instead.
    if (length <= 0) {
        return "typehostmac";
    }
    const std::string path(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps only the milliseconds within the current second: a count ending in 1234 gives 234,
    // printed as ".234".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 64> buffer{};
    const std::size_t length =
        std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d %H:%M:%S", &local);
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), ".%03d", static_cast<int>(millis));
    // strftime returns 0 when the text does not fit, which would leave only the fraction.
    return std::string(buffer.data(), length) + fraction.data();
}

}  // namespace

void logLine(std::string_view message) {
    std::string line = timestamp();
    line += ' ';
    line += programName();
    line += '[' + std::to_string(getpid()) + ':' + std::to_string(syscall(SYS_gettid)) + "] ";
    line += message;
    line += '\n';
    // One write per line keeps lines of concurrent threads whole.
    std::string_view pending = line;
    // write may take only part of the line. The loop goes on with the rest, retries on EINTR, and
    // gives up silently on any other error or on a zero-byte write.
    while (!pending.empty()) {
        const ssize_t written = write(STDERR_FILENO, pending.data(), pending.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        pending.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace typehostmac::platform
