// LoadFontsByFilesAsync / UnloadFontsByFilesAsync under Wine, with real font files.
#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>
#include <regex>
#include <string>

#include "dll_loader.h"
#include "wine_test_support.h"

namespace typehost::test {
namespace {

namespace fs = std::filesystem;

// One user name for the suite, so the files copied in setup sit in the folder that every call
// resolves against.
constexpr const char* kUser = "activation";

class Activation : public testing::Test {
protected:
    // Runs once per suite; overwrite_existing lets a rerun in the same prefix copy again, and the
    // plain-text file gives a name that exists but fails to register.
    static void SetUpTestSuite() {
        const fs::path sync = FromUtf8(Dll().Get<SyncPathFn>("GetSyncPathAsync")(kUser));
        for (const char* font : {"activate_a.ttf", "activate_b.ttf", "activate_c.ttf"}) {
            fs::copy_file(TestFontsFolder() / font, sync / font,
                          fs::copy_options::overwrite_existing);
        }
        WriteFileBytes(sync / L"notafont.ttf", "plain text, not a font");
    }

    // The first call measures the text including its terminator (length -1), the second converts,
    // and the terminator is then cut off.
    static fs::path FromUtf8(const std::string& text) {
        const int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), units);
        wide.resize(static_cast<std::size_t>(units) - 1);
        return wide;
    }

    struct Outcome {
        std::string reply;
        std::size_t replyBlock = 0;  // size of the heap block, 0 for a constant reply
        std::string log;
        std::string bufferAfter;  // the caller's list buffer after the call, NULs as '0'
    };

    // The list is copied into a mutable buffer because the export cuts it in place; stdout is
    // captured to get the log lines.
    static Outcome Run(const char* exportName, const std::string& list, const char* user = kUser) {
        std::string buffer = list;
        testing::internal::CaptureStdout();
        const char* reply = Dll().Get<FontFilesFn>(exportName)(buffer.data(), user);
        Outcome outcome;
        outcome.log = testing::internal::GetCapturedStdout();
        outcome.reply = reply;
        // Only "fail:|..." replies are heap blocks; "" and "fail:" are constant strings, on which
        // _msize may not be called.
        if (outcome.reply.starts_with("fail:|")) {
            outcome.replyBlock = _msize(const_cast<char*>(reply));
        }
        for (const char c : buffer) {
            outcome.bufferAfter += c == '\0' ? '0' : c;
        }
        return outcome;
    }
};

TEST_F(Activation, LoadReportsFailedPositionsLogsThemAndCutsTheCallersList) {
    const Outcome load =
        Run("LoadFontsByFilesAsync", "activate_a.ttf|missing.ttf||activate_b.ttf|notafont.ttf|");
    // Positions count non-empty tokens only: activate_a 0, missing 1, activate_b 2, notafont 3.
    EXPECT_EQ(load.reply, "fail:|1|3");
    EXPECT_EQ(load.replyBlock, load.reply.size() + 1);
    EXPECT_EQ(load.bufferAfter, "activate_a.ttf0missing.ttf0|activate_b.ttf0notafont.ttf0");
    // One line per failed file: position, an error code of any sign, then the name as given.
    EXPECT_TRUE(std::regex_match(load.log, std::regex("Regist Font Failed:1\\|\\|-?[0-9]+\\|\\|"
                                                      "missing\\.ttf\n"
                                                      "Regist Font Failed:3\\|\\|-?[0-9]+\\|\\|"
                                                      "notafont\\.ttf\n")))
        << load.log;
    EXPECT_TRUE(GdiKnowsFamily(L"Activation Alpha"));
    EXPECT_TRUE(GdiKnowsFamily(L"Activation Beta"));

    // Fonts loaded above are removed, with no reply text and no log, and GDI no longer lists their
    // families.
    const Outcome unload = Run("UnloadFontsByFilesAsync", "activate_a.ttf|activate_b.ttf");
    EXPECT_EQ(unload.reply, "");
    EXPECT_EQ(unload.log, "");
    EXPECT_FALSE(GdiKnowsFamily(L"Activation Alpha"));
    EXPECT_FALSE(GdiKnowsFamily(L"Activation Beta"));
}

TEST_F(Activation, UnloadOfAFileNeverLoadedFailsWithItsLine) {
    const Outcome unload = Run("UnloadFontsByFilesAsync", "activate_c.ttf");
    EXPECT_EQ(unload.reply, "fail:|0");
    // 8 is the seven characters of "fail:|0" plus the terminator.
    EXPECT_EQ(unload.replyBlock, 8U);
    EXPECT_TRUE(std::regex_match(
        unload.log, std::regex("UnRegist Font Failed:0\\|\\|-?[0-9]+\\|\\|activate_c\\.ttf\n")))
        << unload.log;
}

TEST_F(Activation, AnEmptyListSucceedsWithoutALogLineAndStillBroadcastsTheChange) {
    // A hidden top-level window of this thread receives the posted WM_FONTCHANGE (the test
    // prefix uses Wine's null display driver, so windows exist without an X server).
    HWND window = CreateWindowExW(0, L"STATIC", L"fontchange", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MSG message{};
    // Pending messages are drained first so that only a WM_FONTCHANGE posted by the call is found.
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE) != FALSE) {
    }
    for (const char* exportName : {"LoadFontsByFilesAsync", "UnloadFontsByFilesAsync"}) {
        for (const char* list : {"", "||"}) {
            const Outcome outcome = Run(exportName, list);
            EXPECT_EQ(outcome.reply, "") << exportName << " " << list;
            EXPECT_EQ(outcome.log, "") << exportName << " " << list;
            EXPECT_NE(PeekMessageW(&message, window, WM_FONTCHANGE, WM_FONTCHANGE, PM_REMOVE),
                      FALSE)
                << exportName << " " << list;
        }
    }
    DestroyWindow(window);
}

TEST_F(Activation, ARefusedUserOrAnOverlongPathIsAFailureNotATruncation) {
    // A user with a parent-folder step is refused before any file is tried: the constant "fail:"
    // with no positions and no log line.
    const Outcome refused = Run("LoadFontsByFilesAsync", "activate_a.ttf", "../other");
    EXPECT_EQ(refused.reply, "fail:");
    EXPECT_EQ(refused.log, "");

    // The name would push the path past MAX_PATH: that file fails with ERROR_FILENAME_EXCED_RANGE.
    const std::string longName(MAX_PATH, 'f');
    const Outcome overlong = Run("LoadFontsByFilesAsync", longName + "|activate_a.ttf");
    EXPECT_EQ(overlong.reply, "fail:|0");
    // The error code appears in decimal in the log line.
    EXPECT_EQ(overlong.log, "Regist Font Failed:0||206||" + longName + "\n");
    // activate_a was loaded by the call above and is unloaded so later tests see it absent.
    EXPECT_EQ(Run("UnloadFontsByFilesAsync", "activate_a.ttf").reply, "");
}

}  // namespace
}  // namespace typehost::test
