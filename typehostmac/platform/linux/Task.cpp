/*
 * Runs a program with arguments and returns everything it writes to standard output. A pipe is
 * opened close-on-exec, and spawn file actions duplicate its write end onto the child's stdout.
 * The parent then closes its own write end, reads to end of file and reaps the child. Two RAII
 * wrappers with copy and move deleted close the descriptors and destroy the file actions on every
 * return path. A failure to create the pipe, add the action or spawn gives nullopt. The child's
 * exit status is ignored, and its stderr is not captured.
 */
#include "platform/Task.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char**
    environ;  // NOLINT(readability-redundant-declaration): not declared by <unistd.h> in C++

namespace typehostmac::platform {
namespace {

// Owns one descriptor, where -1 means none. Copy and move are deleted so exactly one owner closes
// it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() { close(); }
    [[nodiscard]] int get() const { return fd_; }
    // Resetting to -1 makes a second close, such as the destructor after an explicit close, do
    // nothing.
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

// Ties posix_spawn_file_actions_init to a matching destroy for the lifetime of the wrapper.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    SpawnActions(SpawnActions&&) = delete;
    SpawnActions& operator=(SpawnActions&&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

std::optional<std::string> runTaskCapturingOutput(const std::string& launchPath,
                                                  const std::vector<std::string>& arguments) {
    std::array<int, 2> ends{-1, -1};
    // Close-on-exec keeps the pipe out of children that other threads start meanwhile.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    SpawnActions actions;
    // dup2 in the child clears close-on-exec on the new stdout, so the child keeps the pipe even
    // though both original ends close at exec.
    if (posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> argumentTexts;
    argumentTexts.reserve(arguments.size() + 1);
    // argv[0] is the launch path itself.
    argumentTexts.push_back(launchPath);
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(argumentTexts.size() + 1);
    // argv points into argumentTexts, which must not change until posix_spawn returns. Non-const
    // data() is used because posix_spawn takes char*.
    for (auto& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn does not search PATH, so launchPath must name the program's file. The child
    // inherits this process's environment.
    if (posix_spawn(&child, launchPath.c_str(), actions.get(), nullptr, argv.data(), environ) !=
        0) {
        return std::nullopt;
    }
    writeEnd.close();  // the child holds the only writer now, so reading ends when it closes it

    std::string output;
    std::array<char, 4096> buffer{};
    for (;;) {
        // Zero means every writer has closed, which ends the loop. Any error other than EINTR also
        // stops reading and returns what was gathered so far.
        const ssize_t count = ::read(readEnd.get(), buffer.data(), buffer.size());
        if (count > 0) {
            output.append(buffer.data(), static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    // The exit status does not matter, but the child must not stay behind as a zombie.
    int status = 0;
    // Retries only when interrupted; any other error ends the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

}  // namespace typehostmac::platform
