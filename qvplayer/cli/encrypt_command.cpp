// qvcrypt encrypt: the desktop program's encryption command for batch use.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/password_input.h"
#include "core/fixed_key.h"
#include "core/utf8.h"
#include "core/video_file.h"

namespace qvplayer::cli {
namespace {

// Messages for the three encrypt outcomes, written to the terminal as raw UTF-8 bytes.
constexpr std::string_view kNotMp4 = "暂时只支持MP4视频";
constexpr std::string_view kPasswordMismatch = "两次密码不一致";
constexpr std::string_view kEncrypted = "加密完成";

// Writes the bytes exactly as given, with no formatting and no line end added.
void Say(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

// Shows the progress on one line of a terminal, redrawn only when its text changes.
class TerminalProgress final : public ProgressSink {
public:
    explicit TerminalProgress(bool visible) : visible_(visible) {}

    // Clearing shown_ makes the first report for each new file draw, even when its text equals the
    // last one for the previous file.
    void Started(const std::filesystem::path& fileName) override {
        label_ = "加密:" + fileName.string();
        shown_.clear();
    }
    void Progress(double /*value*/, std::string_view text) override {
        if (visible_ && text != shown_) {
            shown_ = text;
            // "\r\033[K" moves the cursor back to the start of the line and erases it, so each
            // report overwrites the previous one in place.
            Say(stderr, "\r\033[K" + label_ + " " + shown_);
            std::fflush(stderr);
        }
    }
    void Transformed() override {
        if (visible_) {
            Say(stderr, "\r\033[K" + label_ + " " + std::string(kEncrypted) + "\n");
        }
    }
    // Ends a progress line that an error interrupted.
    void Interrupted() {
        // Adds a line end only when a progress line is actually on screen, so the error message
        // that follows starts on its own line.
        if (visible_ && !shown_.empty()) {
            Say(stderr, "\n");
        }
        shown_.clear();
    }

private:
    bool visible_;
    std::string label_;
    std::string shown_;
};

struct Passwords {
    std::u16string password;
    std::u16string confirmation;
};

// An absent line, as at end of input, becomes an empty password. Only text that fails the UTF-8
// conversion yields nullopt.
std::optional<std::u16string> ToUnits(const std::optional<std::string>& text) {
    return text ? Utf8ToUtf16(*text) : std::u16string();
}

// nullopt when the input is not UTF-8 (reported here).
std::optional<Passwords> AskPasswords(bool fromStdin) {
    std::optional<std::string> password;
    std::optional<std::string> confirmation;
    // With --password-stdin there is one line, so the confirmation is a copy and always matches.
    if (fromStdin) {
        password = ReadPasswordFromStdin();
        confirmation = password;
    } else {
        password = ReadPasswordFromTerminal("密码: ");
        confirmation = ReadPasswordFromTerminal("确认密码: ");
    }
    auto first = ToUnits(password);
    auto second = ToUnits(confirmation);
    if (!first || !second) {
        Say(stderr, "qvcrypt: the password is not valid UTF-8 text\n");
        return std::nullopt;
    }
    return Passwords{std::move(*first), std::move(*second)};
}

void SayAboutFile(std::string_view file, std::string_view text) {
    Say(stderr, "qvcrypt: " + std::string(file) + ": " + std::string(text) + "\n");
}

}  // namespace

int RunEncrypt(std::span<const std::string_view> args) {
    bool fromStdin = false;
    std::vector<std::string_view> files;
    bool optionsEnded = false;
    // "--" ends option parsing and a lone "-" is taken as a file name. Any other word starting
    // with "-" before "--" is refused with status 2, before any password is asked.
    for (const std::string_view arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--password-stdin") {
            fromStdin = true;
        } else if (!optionsEnded && arg.starts_with("-") && arg != "-") {
            Say(stderr, "qvcrypt: unknown option '" + std::string(arg) +
                            "' (the password is never given on the command line; see qvcrypt "
                            "--help)\n");
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        Say(stderr, "qvcrypt: encrypt needs at least one FILE (see qvcrypt --help)\n");
        return 2;
    }

    std::optional<Passwords> passwords;
    try {
        // The terminal readers throw when no terminal can be opened or set up; that ends the
        // command with status 1.
        passwords = AskPasswords(fromStdin);
    } catch (const std::exception& error) {
        Say(stderr, std::string("qvcrypt: ") + error.what() +
                        " (use --password-stdin without a terminal)\n");
        return 1;
    }
    if (!passwords) {
        return 1;
    }

    // The fixed key is read once and used for every file.
    const std::u16string key = ReadFixedKey(SettingsFile());
    TerminalProgress progress(::isatty(STDERR_FILENO) == 1);
    int status = 0;
    // Each file is tried even after an earlier one fails. Success skips, through continue, the
    // line that sets status to 1; any refusal or exception sets it.
    for (const std::string_view file : files) {
        try {
            const EncryptResult result =
                EncryptVideoFile(std::filesystem::path(file), passwords->password,
                                 passwords->confirmation, key, progress);
            switch (result.outcome) {
                case EncryptOutcome::Encrypted:
                    Say(stdout, std::string(kEncrypted) + ": " + result.output.string() + "\n");
                    std::fflush(stdout);
                    continue;
                case EncryptOutcome::NotMp4:
                    SayAboutFile(file, kNotMp4);
                    break;
                case EncryptOutcome::PasswordMismatch:
                    SayAboutFile(file, kPasswordMismatch);
                    break;
            }
        } catch (const std::exception& error) {
            progress.Interrupted();
            SayAboutFile(file, error.what());
        }
        status = 1;
    }
    return status;
}

}  // namespace qvplayer::cli
