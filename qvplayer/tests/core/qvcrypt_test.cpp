// qvcrypt run as a real child process: on pipes with --password-stdin, and on a pseudo-terminal
// where it asks for the password twice without echo.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "core/fixed_key.h"
#include "core/keystream.h"
#include "test_support.h"

namespace qvplayer {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempFolder;

// Holds the exit status, or 128 plus the signal number, together with everything captured from
// standard output and standard error.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads a whole file into a string. It is used for the child's captured output and for checking a
// file's contents.
std::string Text(const fs::path& path) {
    const Bytes bytes = testing::ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

// The environment of every run: a home of the test's own, nothing from the developer's.
std::vector<std::string> Environment(const fs::path& home,
                                     const std::map<std::string, std::string>& extra) {
    // Only these variables reach the child. XDG_CONFIG_HOME points into the test's home, so the
    // settings file under config/qvplayer is the one the test writes. C.UTF-8 fixes the message
    // and number formats.
    std::map<std::string, std::string> variables = {{"PATH", "/usr/bin:/bin"},
                                                    {"HOME", home.string()},
                                                    {"XDG_CONFIG_HOME", (home / "config").string()},
                                                    {"LC_ALL", "C.UTF-8"}};
    // The sanitizers' settings reach qvcrypt as they reach this test.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            variables[name] = value;
        }
    }
    // Extra variables are applied last, so they override the defaults, as LC_ALL does in the
    // locale test.
    for (const auto& [name, value] : extra) {
        variables[name] = value;
    }
    std::vector<std::string> list;
    // Entries come out in name order, because that is the order of std::map.
    for (const auto& [name, value] : variables) {
        list.push_back(name + "=" + value);
    }
    return list;
}

// Builds the null-terminated argv or envp array that execve needs. The pointers point into
// `strings`, so that vector must outlive the call and must not be resized.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Runs `command` (argv[0] first) with `input` on standard input; output goes through files.
Outcome RunChild(std::vector<std::string> command, const std::string& input, const TempFolder& home,
                 const std::map<std::string, std::string>& extra = {}) {
    // Input and output go through files in the home folder instead of pipes, so the parent can
    // simply wait and the child can never block on a full pipe.
    const fs::path in = home / "stdin";
    const fs::path out = home / "stdout";
    const fs::path err = home / "stderr";
    testing::WriteFile(in, input);
    std::vector<std::string> environment = Environment(home.path(), extra);
    // The child replaces descriptors 0 to 2 before exec. An exit status of 127 means execve itself
    // failed.
    const pid_t child = ::fork();
    if (child == 0) {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::setsid();  // no controlling terminal: the password can only come from standard input
        ::execve(command[0].c_str(), Pointers(command).data(), Pointers(environment).data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal exit gives its own status, and a signal gives 128 plus the signal number, as shells
    // report it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Text(out), Text(err)};
}

Outcome Qvcrypt(std::vector<std::string> args, const std::string& input, const TempFolder& home,
                const std::map<std::string, std::string>& extra = {}) {
    // QVCRYPT_PATH becomes both argv[0] and the path that is executed.
    args.insert(args.begin(), QVCRYPT_PATH);
    return RunChild(std::move(args), input, home, extra);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The expected .qv contents: the source XORed with the keystream of the password under the given
// fixed key.
Bytes Encrypted(const Bytes& source, std::u16string_view password,
                std::u16string_view key = kDefaultFixedKey) {
    return testing::XorReference(source, BuildKeystream(password, key));
}

// --help succeeds and mentions encrypting and --password-stdin. No arguments, decrypt with a file,
// and encrypt with no files all give status 2.
TEST(Qvcrypt, DocumentsItself) {
    const TempFolder home;
    const Outcome help = Qvcrypt({"--help"}, "", home);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(Contains(help.out, "encrypt")) << help.out;
    EXPECT_TRUE(Contains(help.out, "--password-stdin")) << help.out;
    EXPECT_EQ(Qvcrypt({}, "", home).status, 2);
    EXPECT_EQ(Qvcrypt({"decrypt", "x.qv"}, "", home).status, 2);
    EXPECT_EQ(Qvcrypt({"encrypt"}, "pw\n", home).status, 2);
}

// One run mixes two MP4 files (one with an upper-case extension), an AVI and a missing file. Both
// MP4 files are encrypted, the other two are each named on standard error, and the run exits with
// 1.
TEST(Qvcrypt, EncryptsEveryFileAndNamesEachRefusal) {
    const TempFolder home;
    const fs::path videos = home / "videos";
    const Bytes first = testing::RandomBytes(3000, 1);
    const Bytes second = testing::RandomBytes(10, 2);
    testing::WriteFile(videos / "first.mp4", first);
    testing::WriteFile(videos / "Second.MP4", second);
    testing::WriteFile(videos / "clip.avi", "avi");

    // Only the first line of standard input, without its CR LF, becomes the password, spaces and
    // non-ASCII text included.
    const Outcome run = Qvcrypt({"encrypt", "--password-stdin", (videos / "first.mp4").string(),
                                 (videos / "clip.avi").string(), (videos / "gone.mp4").string(),
                                 (videos / "Second.MP4").string()},
                                "密码 with spaces\r\nignored second line\n", home);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(testing::ReadFile(videos / "加密first.qv"), Encrypted(first, u"密码 with spaces"));
    EXPECT_EQ(testing::ReadFile(videos / "加密Second.qv"), Encrypted(second, u"密码 with spaces"));
    EXPECT_TRUE(Contains(run.out, "加密完成: " + (videos / "加密first.qv").string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "加密完成: " + (videos / "加密Second.qv").string())) << run.out;
    EXPECT_TRUE(Contains(run.err, (videos / "clip.avi").string() + ": 暂时只支持MP4视频"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, (videos / "gone.mp4").string())) << run.err;
    EXPECT_TRUE(Contains(run.err, "No such file or directory")) << run.err;
    EXPECT_FALSE(Contains(run.err, "完成")) << "no progress off a terminal: " << run.err;
    // Each output sits next to its source, named with the 加密 prefix and a .qv extension. No
    // temporary or other files remain.
    EXPECT_EQ(testing::TreeListing(videos),
              (std::vector<std::string>{"Second.MP4", "clip.avi", "first.mp4", "加密Second.qv",
                                        "加密first.qv"}));

    // A second run overwrites the earlier .qv with the encryption under the new password and exits
    // with 0.
    const Outcome again =
        Qvcrypt({"encrypt", "--password-stdin", (videos / "first.mp4").string()}, "pw\n", home);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(testing::ReadFile(videos / "加密first.qv"), Encrypted(first, u"pw"));
}

// An empty password line is refused with the mismatch message. A --password=... option gives
// status 2. With neither a terminal nor --password-stdin, the error names that option. No output
// file is created in any of these cases.
TEST(Qvcrypt, RefusesAnEmptyPasswordAndPasswordsOnTheCommandLine) {
    const TempFolder home;
    testing::WriteFile(home / "v.mp4", "video");
    const Outcome empty =
        Qvcrypt({"encrypt", "--password-stdin", (home / "v.mp4").string()}, "\n", home);
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(Contains(empty.err, (home / "v.mp4").string() + ": 两次密码不一致")) << empty.err;
    const Outcome option =
        Qvcrypt({"encrypt", "--password=pw", (home / "v.mp4").string()}, "", home);
    EXPECT_EQ(option.status, 2);
    // Without a terminal and without --password-stdin there is no way to ask.
    const Outcome noTerminal = Qvcrypt({"encrypt", (home / "v.mp4").string()}, "pw\n", home);
    EXPECT_EQ(noTerminal.status, 1);
    EXPECT_TRUE(Contains(noTerminal.err, "--password-stdin")) << noTerminal.err;
    EXPECT_FALSE(fs::exists(home / "加密v.qv"));
}

// The key in the settings file under XDG_CONFIG_HOME replaces the default fixed key. The password
// here has no trailing newline.
TEST(Qvcrypt, UsesTheFixedKeySetting) {
    const TempFolder home;
    testing::WriteFile(home / "config" / "qvplayer" / "qvplayer.conf",
                       "[General]\nHomePageAddress=www.example.com\nFixedKey=another key\n");
    const Bytes source = testing::RandomBytes(100, 3);
    testing::WriteFile(home / "v.mp4", source);
    ASSERT_EQ(
        Qvcrypt({"encrypt", "--password-stdin", (home / "v.mp4").string()}, "pw", home).status, 0);
    EXPECT_EQ(testing::ReadFile(home / "加密v.qv"), Encrypted(source, u"pw", u"another key"));
}

// The shell ignores SIGXFSZ before exec, so writing past the limit fails with EFBIG instead of
// killing qvcrypt. Inside the shell, $0 is the qvcrypt path and $1 is the source.
TEST(Qvcrypt, FailedWriteKeepsTheExistingFileAndLeavesNothingBehind) {
    const TempFolder home;
    testing::WriteFile(home / "big.mp4", testing::RandomBytes(200000, 4));
    testing::WriteFile(home / "加密big.qv", "an earlier encryption");
    // Files may grow to 100 blocks only, so the write fails half way (EFBIG, as on a full disk).
    const Outcome run =
        RunChild({"/bin/sh", "-c",
                  "trap '' XFSZ; ulimit -f 100; exec \"$0\" encrypt --password-stdin \"$1\"",
                  QVCRYPT_PATH, (home / "big.mp4").string()},
                 "pw\n", home);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "File too large")) << run.err;
    EXPECT_TRUE(Contains(run.err, (home / "big.mp4").string())) << run.err;
    // The earlier .qv must survive unchanged, and no name containing .part may remain after the
    // failure.
    EXPECT_EQ(Text(home / "加密big.qv"), "an earlier encryption");
    for (const auto& entry : fs::directory_iterator(home.path())) {
        EXPECT_FALSE(Contains(entry.path().filename().string(), ".part")) << entry.path();
    }
}

// Drives qvcrypt on a pseudo-terminal: answers each prompt and returns all it showed.
struct TerminalRun {
    // The exit status, computed as in RunChild, and everything the child wrote to the terminal,
    // prompts included.
    int status = -1;
    std::string transcript;
};

// Each prompt gets the next answer. If the answers run out, the child waits until the deadline and
// is then killed.
TerminalRun OnTerminal(const std::vector<std::string>& args,
                       const std::vector<std::string>& answers, const TempFolder& home,
                       const std::map<std::string, std::string>& extra) {
    std::vector<std::string> command = {QVCRYPT_PATH};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> environment = Environment(home.path(), extra);
    int master = -1;
    // forkpty starts the child in a new session whose controlling terminal is the pseudo-terminal,
    // on descriptors 0 to 2. The parent reads and writes through master.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::execve(command[0].c_str(), Pointers(command).data(), Pointers(environment).data());
        ::_exit(127);
    }
    TerminalRun run;
    std::size_t answered = 0;
    std::size_t promptsSeen = 0;
    // A 30-second limit and one-second polls keep a stuck child from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || ::poll(&ready, 1, 1000) < 0) {
            ADD_FAILURE() << "qvcrypt did not finish: " << run.transcript;
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        // Reading the master returns EIO once the child has closed the terminal, and that ends the
        // loop. EINTR and EAGAIN are retried.
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && errno == EAGAIN) {
                continue;
            }
            break;  // EIO: the child closed the terminal
        }
        run.transcript.append(buffer, static_cast<std::size_t>(got));
        // Each prompt ends with ": "; answer it once it is there.
        std::size_t prompts = 0;
        // Prompts are counted over the whole transcript on every pass, because a prompt can arrive
        // split across reads. The confirmation prompt 确认密码: also contains 密码: , so each prompt is
        // counted once.
        for (std::size_t at = run.transcript.find("密码: "); at != std::string::npos;
             at = run.transcript.find("密码: ", at + 1)) {
            ++prompts;
        }
        // Each newly seen prompt gets exactly one answer, and only while answers remain.
        while (promptsSeen < prompts && answered < answers.size()) {
            const std::string line = answers[answered++] + "\n";
            EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            ++promptsSeen;
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The password must never appear in the transcript, which checks that the terminal did not echo
// it. A 1000-byte file shows progress at 0.00% and 99.90%. A mismatched confirmation exits with 1.
TEST(Qvcrypt, AsksTwiceOnTheTerminalWithoutEchoAndShowsProgress) {
    const TempFolder home;
    const Bytes source = testing::RandomBytes(1000, 5);
    testing::WriteFile(home / "clip.mp4", source);
    const TerminalRun run = OnTerminal({"encrypt", (home / "clip.mp4").string()},
                                       {"s3cret-word", "s3cret-word"}, home, {});
    EXPECT_EQ(run.status, 0) << run.transcript;
    EXPECT_TRUE(Contains(run.transcript, "密码: ")) << run.transcript;
    EXPECT_TRUE(Contains(run.transcript, "确认密码: ")) << run.transcript;
    EXPECT_FALSE(Contains(run.transcript, "s3cret"))
        << "the password was echoed: " << run.transcript;
    EXPECT_TRUE(Contains(run.transcript, "加密:clip.mp4 完成0.00%")) << run.transcript;
    EXPECT_TRUE(Contains(run.transcript, "加密:clip.mp4 完成99.90%")) << run.transcript;
    EXPECT_EQ(testing::ReadFile(home / "加密clip.qv"), Encrypted(source, u"s3cret-word"));

    const TerminalRun mismatch =
        OnTerminal({"encrypt", (home / "clip.mp4").string()}, {"one", "two"}, home, {});
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_TRUE(Contains(mismatch.transcript, "两次密码不一致")) << mismatch.transcript;
}

// With LC_ALL set to a German locale compiled into the home folder, progress on the terminal uses
// a comma: 0,00% and 99,90%.
TEST(Qvcrypt, WritesProgressWithTheLocalesDecimalSeparator) {
    const TempFolder home;
    ASSERT_TRUE(testing::CompileGermanLocale(home / "locales"));
    testing::WriteFile(home / "clip.mp4", testing::RandomBytes(1000, 6));
    const TerminalRun run =
        OnTerminal({"encrypt", (home / "clip.mp4").string()}, {"pw", "pw"}, home,
                   {{"LOCPATH", (home / "locales").string()}, {"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_EQ(run.status, 0) << run.transcript;
    EXPECT_TRUE(Contains(run.transcript, "完成0,00%")) << run.transcript;
    EXPECT_TRUE(Contains(run.transcript, "完成99,90%")) << run.transcript;
}

}  // namespace
}  // namespace qvplayer
