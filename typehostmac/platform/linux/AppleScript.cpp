/*
 * Runs AppleScript source through the osascript program and turns what it prints into an execution
 * result. The source reaches the child's standard input from an in-memory file, and its standard
 * output and error come back over two pipes that are read together until both close. The child is
 * then reaped. A zero exit status makes the printed result, in source form, the description, and
 * gives a text only for strings and numbers. A nonzero status gives "(null)" and an error
 * description laid out like an AppleScript error dictionary.
 */
#include "platform/AppleScript.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <regex>
#include <utility>

namespace typehostmac::platform {
namespace {

// errOSAGeneralError: the number AppleScript gives to failures without a number of their own.
constexpr int kGeneralErrorNumber = -2700;

// Move-only owner of one descriptor, where -1 means none; reset closes at most once because it
// stores -1 right after closing.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

// Both ends carry close-on-exec, so only the dup2 copies made for the child reach osascript, since
// dup2 copies drop that flag.
std::optional<Pipe> makePipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    return Pipe{.readEnd = FileDescriptor(ends[0]), .writeEnd = FileDescriptor(ends[1])};
}

// The source goes to the runner's standard input from an anonymous file, so a runner that
// never reads it cannot block us or raise SIGPIPE in the host.
FileDescriptor sourceFile(std::string_view source) {
    FileDescriptor file(::memfd_create("applescript-source", MFD_CLOEXEC));
    if (!file.valid()) {
        return file;
    }
    // Loops because write may take fewer bytes than asked. A zero or failed write, other than an
    // interrupt, returns an invalid descriptor, and the partly written file closes with `file`.
    while (!source.empty()) {
        const auto written = ::write(file.get(), source.data(), source.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return {};
        }
        source.remove_prefix(static_cast<size_t>(written));
    }
    // Rewinds so the child, which shares this file offset through its copy, reads the source from
    // its first byte. An empty source gives an empty but valid file.
    if (::lseek(file.get(), 0, SEEK_SET) != 0) {
        return {};
    }
    return file;
}

// Owns one posix_spawn action list; its dup2 actions run in the child in the order added, before
// osascript starts.
class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    SpawnActions(SpawnActions&&) = delete;
    SpawnActions& operator=(SpawnActions&&) = delete;
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    void duplicate(int from, int to) { ::posix_spawn_file_actions_adddup2(&actions_, from, to); }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// Reads both pipes to their ends without letting either fill up.
void drain(FileDescriptor& out, std::string& outText, FileDescriptor& err, std::string& errText) {
    std::array<char, 4096> buffer{};
    while (out.valid() || err.valid()) {
        // A reset descriptor is -1, which poll skips, so a finished stream stops being watched
        // while the other is still read.
        std::array<pollfd, 2> fds{pollfd{out.get(), POLLIN, 0}, pollfd{err.get(), POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        const std::array<std::pair<FileDescriptor*, std::string*>, 2> streams{
            std::pair{&out, &outText}, std::pair{&err, &errText}};
        for (size_t i = 0; i < streams.size(); ++i) {
            auto [fd, text] = streams.at(i);
            // A hang-up also sets revents; the read then returns 0 and the stream is reset, which
            // is how both streams end and the loop stops.
            if (!fd->valid() || fds.at(i).revents == 0) {
                continue;
            }
            const auto count = ::read(fd->get(), buffer.data(), buffer.size());
            if (count > 0) {
                text->append(buffer.data(), static_cast<size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                fd->reset();
            }
        }
    }
}

// Retries waitpid after signals. A waitpid failure or a child killed by a signal gives -1, which
// the caller treats as a failed run.
int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    return result + "\"";
}

// The error information in the printed form of an AppleScript error dictionary.
std::string errorDictionaryDescription(std::string_view message, int number, size_t location,
                                       size_t length) {
    // For message "m", number -2700, location 3 and length 4, this gives brief and full message
    // "m", the number, and the range line `"NSRange: {3, 4}"`.
    std::string text = "{\n";
    text += "    NSAppleScriptErrorBriefMessage = " + quoted(message) + ";\n";
    text += "    NSAppleScriptErrorMessage = " + quoted(message) + ";\n";
    text += "    NSAppleScriptErrorNumber = " + std::to_string(number) + ";\n";
    text += "    NSAppleScriptErrorRange = \"NSRange: {" + std::to_string(location) + ", " +
            std::to_string(length) + "}\";\n";
    return text + "}";
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// osascript reports a failure as "START:END: execution error: MESSAGE (NUMBER)".
std::string describeFailure(const std::string& errorOutput, int exitStatus) {
    // Example: "12:20: execution error: Can't get x. (-1728)" gives message "Can't get x.", number
    // -1728 and range {12, 8}. The message group is greedy, so only the last parenthesised number
    // counts, and an end before its start gives length 0.
    static const std::regex kReport(R"(^(\d+):(\d+): [a-z ]*error: ([\s\S]*) \((-?\d+)\)$)");
    const auto report = trimmed(errorOutput);
    std::smatch match;
    if (std::regex_match(report, match, kReport)) {
        const auto start = std::stoul(match[1].str());
        const auto end = std::stoul(match[2].str());
        return errorDictionaryDescription(match[3].str(), std::stoi(match[4].str()), start,
                                          end >= start ? end - start : 0);
    }
    // Standard error that is empty, or not in the report form, still gives a description under the
    // general error number.
    if (report.empty()) {
        return errorDictionaryDescription(
            "osascript failed with exit status " + std::to_string(exitStatus), kGeneralErrorNumber,
            0, 0);
    }
    return errorDictionaryDescription(report, kGeneralErrorNumber, 0, 0);
}

// Text of a result printed in source form ("-s s"): strings come quoted, numbers bare;
// lists, records, references and missing values have no text form.
std::optional<std::string> textOfResult(std::string_view printed) {
    // Strips the outer quotes and undoes escapes. \n, \r and \t become control characters, any
    // other escaped character stands for itself, so `"a\"b"` gives a"b. A lone backslash at the
    // end is kept.
    if (printed.size() >= 2 && printed.front() == '"' && printed.back() == '"') {
        std::string text;
        const auto body = printed.substr(1, printed.size() - 2);
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] != '\\' || i + 1 == body.size()) {
                text += body[i];
                continue;
            }
            switch (const char escaped = body[++i]) {
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                default:
                    text += escaped;
                    break;
            }
        }
        return text;
    }
    // Numbers such as 3, -2.5 or 1.0E+20 are their own text; anything else, such as the list {1,
    // 2}, has none.
    static const std::regex kNumber(R"(-?\d+(\.\d+)?(E[+-]?\d+)?)");
    if (std::regex_match(printed.begin(), printed.end(), kNumber)) {
        return std::string(printed);
    }
    return std::nullopt;
}

// A failed run: "(null)" as the printed result, no text, and the error description.
AppleScriptExecution failure(std::string description) {
    return AppleScriptExecution{"(null)", std::nullopt, std::move(description)};
}

}  // namespace

AppleScriptExecution executeAppleScript(std::string_view source) {
    auto input = sourceFile(source);
    auto output = makePipe();
    auto errors = makePipe();
    if (!input.valid() || !output || !errors) {
        return failure(errorDictionaryDescription(
            std::string("cannot prepare the script runner: ") + std::strerror(errno),
            kGeneralErrorNumber, 0, 0));
    }

    SpawnActions actions;
    actions.duplicate(input.get(), STDIN_FILENO);
    actions.duplicate(output->writeEnd.get(), STDOUT_FILENO);
    actions.duplicate(errors->writeEnd.get(), STDERR_FILENO);
    std::string program = "osascript";
    std::string option = "-s";
    std::string sourceForm = "s";  // results in source form: strings stay quoted
    std::array<char*, 4> arguments{program.data(), option.data(), sourceForm.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks osascript up on PATH and returns an error number rather than setting
    // errno; ENOENT means it was not found.
    const int spawnError =
        ::posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, arguments.data(), environ);
    // The parent's write ends must close before draining. While they stay open the read ends never
    // reach end of file, and drain would wait forever even after osascript exits.
    input.reset();
    output->writeEnd.reset();
    errors->writeEnd.reset();
    if (spawnError != 0) {
        const std::string reason =
            spawnError == ENOENT
                ? "no osascript program on PATH to run AppleScript"
                : std::string("cannot start osascript: ") + std::strerror(spawnError);
        return failure(errorDictionaryDescription(reason, kGeneralErrorNumber, 0, 0));
    }

    std::string printed;
    std::string errorOutput;
    // Both streams are read to the end before reaping, so a child blocked on a full pipe can still
    // finish.
    drain(output->readEnd, printed, errors->readEnd, errorOutput);
    const int exitStatus = waitForExit(pid);
    if (exitStatus != 0) {
        return failure(describeFailure(errorOutput, exitStatus));
    }

    // Drops one trailing newline. An empty remainder means the script gave no value, which is
    // described as "null()".
    if (printed.ends_with('\n')) {
        printed.pop_back();
    }
    if (printed.empty()) {
        return AppleScriptExecution{"null()", std::nullopt, std::nullopt};
    }
    auto text = textOfResult(printed);
    return AppleScriptExecution{printed, std::move(text), std::nullopt};
}

}  // namespace typehostmac::platform
