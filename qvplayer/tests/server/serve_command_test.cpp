// qvcrypt serve as a user runs it: a real child process, a real .qv file, a real HTTP fetch.

#include "core/video_file.h"
#include "loopback.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace qvplayer {
namespace {

// The password as UTF-8 bytes for standard input; SetUp encrypts the file with the same text in
// UTF-16.
const std::string kPassword = "片子密码";

// A child process with its standard input, output and error on pipes.
class Child {
public:
    // args is taken by value so that its strings can give the writable char* that posix_spawn
    // wants; env is copied for the same reason.
    explicit Child(std::vector<std::string> args, const std::vector<std::string>& env) {
        std::array<int, 2> in{};
        std::array<int, 2> out{};
        std::array<int, 2> err{};
        // O_CLOEXEC keeps every pipe end out of the child except the three that dup2 puts on 0, 1
        // and 2, since dup2's copies do not take the flag.
        EXPECT_EQ(::pipe2(in.data(), O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out.data(), O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err.data(), O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment = env;
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        // argv[0] is used as the program path with no PATH search, and the child gets only the
        // given environment.
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // The parent keeps these ends. Closing the child's ends above lets the parent see end of
        // file once the child exits.
        input_ = in[1];
        // Wrapped in FILE streams so that lines can be read with fgets.
        output_ = ::fdopen(out[0], "r");
        error_ = ::fdopen(err[0], "r");
    }
    ~Child() {
        // A child that is still running is killed and reaped, so no process is left behind.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(input_);
        std::fclose(output_);
        std::fclose(error_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Send(const std::string& text) const {
        EXPECT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    [[nodiscard]] std::string OutputLine() const { return Line(output_); }
    [[nodiscard]] std::string ErrorLine() const { return Line(error_); }
    void Signal(int number) const { ::kill(pid_, number); }
    // Returns the exit code, or -1 when the child ended by a signal. pid_ is cleared so that the
    // destructor does not kill or wait again.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Reads one line of at most 511 bytes and drops its newline. An empty string means end of file
    // or an error, and a longer line is split across calls.
    static std::string Line(std::FILE* stream) {
        std::array<char, 512> line{};
        if (std::fgets(line.data(), static_cast<int>(line.size()), stream) == nullptr) {
            return {};
        }
        std::string text = line.data();
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    std::FILE* output_ = nullptr;
    std::FILE* error_ = nullptr;
};

class ServeCommandTest : public ::testing::Test {
protected:
    // Builds the .qv file under the key "Tb4nWq8sLe2zKc" with the same password that kPassword
    // sends, then deletes the source.
    void SetUp() override {
        std::filesystem::create_directories(folder / "config");
        std::ofstream(folder / "clip.mp4", std::ios::binary) << clip;
        ProgressSink quiet;
        const auto result = EncryptVideoFile(folder / "clip.mp4", u"片子密码", u"片子密码",
                                             u"Tb4nWq8sLe2zKc", quiet);
        ASSERT_EQ(result.outcome, EncryptOutcome::Encrypted);
        encrypted = result.output;
        std::filesystem::remove(folder / "clip.mp4");  // only the protected copy remains
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    [[nodiscard]] std::vector<std::string> Environment() const {
        // HOME and XDG_CONFIG_HOME point into the test folder, away from the user's own settings,
        // and LANG gives a UTF-8 locale.
        return {"HOME=" + folder.string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
                "LANG=C.UTF-8"};
    }
    [[nodiscard]] Child Serve(std::uint16_t port, const std::string& file) const {
        // --password-stdin makes the child wait for the password line that each test sends.
        return Child(
            {QVCRYPT_PATH, "serve", "--password-stdin", "--port", std::to_string(port), file},
            Environment());
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("qvserve-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // 700000 bytes of 'v' plus a short tail, 700009 bytes in all.
    std::string clip = std::string(700000, 'v') + "mp4 bytes";
    std::filesystem::path encrypted;
};

TEST_F(ServeCommandTest, PlaysTheDecipheredVideoUntilStopped) {
    const auto port = testing::UnusedLoopbackPort();
    Child serve = Serve(port, encrypted.string());
    serve.Send(kPassword + "\n");
    // The first line of output is the player address for the chosen port.
    const std::string address = serve.OutputLine();
    EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(port) + "/player");

    const auto reply = testing::Exchange(port, "GET /player HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(reply.status, 200);
    // EXPECT_TRUE keeps a failure from printing the whole 700009-byte body.
    EXPECT_TRUE(reply.body == clip);

    // A second server on the same port is refused with a clear message.
    Child busy = Serve(port, encrypted.string());
    busy.Send(kPassword + "\n");
    EXPECT_NE(busy.ErrorLine().find("in use"), std::string::npos);
    EXPECT_EQ(busy.Wait(), 1);

    // SIGTERM ends the server with exit status 0.
    serve.Signal(SIGTERM);
    EXPECT_EQ(serve.Wait(), 0);
}

TEST_F(ServeCommandTest, RefusesWhatTheProgramRefuses) {
    const auto port = testing::UnusedLoopbackPort();
    struct Case {
        std::string file;
        std::string password;
        std::string message;
    };
    // Both cases are refused with a message on standard error and exit status 1: the deleted .mp4
    // path is not an encrypted video, and the password line is empty.
    const Case cases[] = {
        {(folder / "clip.mp4").string(), kPassword, "请选择加密后的视频"},
        {encrypted.string(), "", "软件正确密码"},
    };
    for (const auto& c : cases) {
        // Each child has exited before the next one starts, so the same port is reused.
        Child serve = Serve(port, c.file);
        serve.Send(c.password + "\n");
        EXPECT_NE(serve.ErrorLine().find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(serve.Wait(), 1) << c.message;
    }
}

}  // namespace
}  // namespace qvplayer
