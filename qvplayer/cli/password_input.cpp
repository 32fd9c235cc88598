/*
 * Reads one password line, either from the controlling terminal with echo turned off or from
 * standard input. EchoOff saves the terminal mode, installs signal handlers that put it back, and
 * undoes both when it goes out of scope. ReadLine does the byte-wise reading for both sources.
 */
#include "cli/password_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>

namespace qvplayer::cli {
namespace {

// What a signal handler needs to give the terminal its echo back before the process ends.
int gTerminalFd = -1;
// The handler cannot reach the EchoOff object, so the saved mode is also copied here.
termios gSavedMode{};

// Puts the saved mode back, then restores the default action and raises the signal again, so the
// process still ends as that signal normally ends it.
extern "C" void RestoreEchoAndReraise(int signal) {
    ::tcsetattr(gTerminalFd, TCSAFLUSH, &gSavedMode);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

class EchoOff {
public:
    // tcgetattr fails when the descriptor is not a terminal; it throws before any handler or mode
    // is changed. The globals are filled before the handlers are installed, so a signal never sees
    // an unset mode.
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot read the terminal");
        }
        gTerminalFd = fd_;
        gSavedMode = saved_;
        for (std::size_t i = 0; i < std::size(kInterruptions); ++i) {
            previous_[i] = std::signal(kInterruptions[i], RestoreEchoAndReraise);
        }
        // TCSAFLUSH also discards input typed before the prompt appeared.
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;  // the Enter key still moves to the next line
        ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    // Restores the mode first, then the previous handlers.
    ~EchoOff() {
        ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        for (std::size_t i = 0; i < std::size(kInterruptions); ++i) {
            std::signal(kInterruptions[i], previous_[i]);
        }
        gTerminalFd = -1;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    EchoOff(EchoOff&&) = delete;
    EchoOff& operator=(EchoOff&&) = delete;

private:
    int fd_;
    termios saved_{};
    void (*previous_[std::size(kInterruptions)])(int){};
};

// One line from `fd`, without its line end; nullopt at end of input before any byte.
std::optional<std::string> ReadLine(int fd) {
    std::string line;
    char c = 0;
    for (;;) {
        // Reads one byte at a time so nothing after the line end is taken from the descriptor; on
        // stdin, that leaves the rest of the input unread. EINTR retries the read.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (line.empty()) {
                return std::nullopt;
            }
            break;
        }
        if (c == '\n') {
            break;
        }
        line.push_back(c);
    }
    // Drops a carriage return before the line end, so "pw\r\n" gives "pw". An empty line gives an
    // empty string, not nullopt.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> ReadPasswordFromTerminal(std::string_view prompt) {
    // Opens /dev/tty rather than using stdin, so the prompt works when the standard streams are
    // redirected. O_NOCTTY keeps this from acquiring a controlling terminal.
    const Descriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open the terminal");
    }
    std::optional<std::string> line;
    {
        const EchoOff quiet(terminal.get());
        if (::write(terminal.get(), prompt.data(), prompt.size()) < 0) {
            throw std::system_error(errno, std::generic_category(), "cannot write to the terminal");
        }
        line = ReadLine(terminal.get());
    }
    return line;
}

std::optional<std::string> ReadPasswordFromStdin() {
    return ReadLine(STDIN_FILENO);
}

}  // namespace qvplayer::cli
