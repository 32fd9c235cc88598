// qvcrypt serve: deciphers one .qv file into memory and plays it to any player over HTTP on
// 127.0.0.1, as the desktop program's own server does, without clear bytes on disk.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/password_input.h"
#include "core/current_video.h"
#include "core/fixed_key.h"
#include "core/utf8.h"
#include "core/video_file.h"
#include "server/playback_server.h"

namespace qvplayer::cli {
namespace {

// Printed after the file name when decryption reports NotEncryptedVideo; kNoPassword is printed on
// its own for NoPassword.
constexpr std::string_view kNotEncrypted = "请选择加密后的视频";
constexpr std::string_view kNoPassword = "软件正确密码";

// Flushes after every write so each message appears at once even when the stream is a pipe; in
// this file stdout carries only the player address, and everything else goes to stderr.
void Say(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

// Accepts only a whole decimal number from 1 to 65535: "8080" gives 8080, while "0", "70000",
// "80x" and "-1" give nullopt.
std::optional<std::uint16_t> ParsePort(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// Blocks the stop signals in this thread and every thread started after it, so that only
// WaitForStopSignal receives them.
sigset_t BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void WaitForStopSignal(const sigset_t& signals) {
    int received = 0;
    // Returns once any of the blocked signals is pending, whichever it is; a signal that arrived
    // earlier while blocked, even during decryption, ends the wait at once.
    sigwait(&signals, &received);
}

}  // namespace

int RunServe(std::span<const std::string_view> args) {
    bool fromStdin = false;
    std::uint16_t port = server::kPlaybackPort;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--password-stdin") {
            fromStdin = true;
        } else if (arg == "--port" && i + 1 < args.size()) {
            const auto parsed = ParsePort(args[++i]);
            if (!parsed) {
                Say(stderr, "qvcrypt: --port needs a number from 1 to 65535\n");
                return 2;
            }
            port = *parsed;
        } else if (arg.starts_with("-") && arg != "-") {
            Say(stderr,
                "qvcrypt: unknown option '" + std::string(arg) + "' (see qvcrypt --help)\n");
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        Say(stderr, "qvcrypt: serve needs exactly one FILE.qv (see qvcrypt --help)\n");
        return 2;
    }
    const std::filesystem::path file(files.front());

    std::optional<std::u16string> password;
    try {
        // Empty standard input gives nullopt, which becomes an empty password rather than an
        // error; only text that is not UTF-8 leaves password unset.
        const auto text = fromStdin ? ReadPasswordFromStdin() : ReadPasswordFromTerminal("密码: ");
        password = text ? Utf8ToUtf16(*text) : std::u16string();
    } catch (const std::exception& error) {
        Say(stderr, std::string("qvcrypt: ") + error.what() +
                        " (use --password-stdin without a terminal)\n");
        return 1;
    }
    if (!password) {
        Say(stderr, "qvcrypt: the password is not valid UTF-8 text\n");
        return 1;
    }

    // Called before decryption and before Start creates any thread, so every later thread inherits
    // the mask; a Ctrl+C during decryption stays pending until the wait.
    const sigset_t stopSignals = BlockStopSignals();
    CurrentVideo video;
    try {
        ProgressSink quiet;
        switch (DecryptVideoFile(file, *password, ReadFixedKey(SettingsFile()), quiet, video)) {
            case DecryptOutcome::Decrypted:
                break;
            case DecryptOutcome::NotEncryptedVideo:
                Say(stderr, "qvcrypt: " + file.string() + ": " + std::string(kNotEncrypted) + "\n");
                return 1;
            case DecryptOutcome::NoPassword:
                Say(stderr, "qvcrypt: " + std::string(kNoPassword) + "\n");
                return 1;
        }
    } catch (const std::exception& error) {
        Say(stderr, "qvcrypt: " + file.string() + ": " + error.what() + "\n");
        return 1;
    }

    // video is declared before playback, so it is destroyed after it.
    server::PlaybackServer playback(video);
    try {
        // The port Start returns replaces the requested one, and that is the port printed.
        port = playback.Start(port);
    } catch (const std::exception& error) {
        Say(stderr, std::string("qvcrypt: ") + error.what() + " (choose another with --port)\n");
        return 1;
    }
    Say(stdout, server::PlayerAddress(port) + "\n");
    Say(stderr, "qvcrypt: serving " + file.string() + " until interrupted (Ctrl+C)\n");
    WaitForStopSignal(stopSignals);
    playback.Stop();
    return 0;
}

}  // namespace qvplayer::cli
