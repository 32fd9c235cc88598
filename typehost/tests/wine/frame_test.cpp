// The frame as a host meets it: exports, replies, text conversions, the boundary catch, threads.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dll_loader.h"
#include "win/boundary.h"
#include "win/text_conversion.h"

namespace typehost::test {
namespace {

// A host looks exports up by plain name, so each must resolve under GetProcAddress exactly as
// listed.
TEST(Frame, ExportsResolveUnderUndecoratedNames) {
    for (const char* name : {"GetSyncPathAsync", "LoadFontsByFilesAsync", "UnloadFontsByFilesAsync",
                             "GetLocalFonts", "WritePsUserConfig"}) {
        EXPECT_NE(Dll().Find(name), nullptr) << name;
    }
}

TEST(Frame, AHeapReplyKeepsItsTextAcrossLaterCalls) {
    const auto getSyncPath = Dll().Get<SyncPathFn>("GetSyncPathAsync");
    const char* first = getSyncPath("replyowner");
    const std::string copy = first;
    // Twenty later calls with other users must neither overwrite nor free the first reply, which
    // the host keeps holding.
    for (int i = 0; i < 20; ++i) {
        getSyncPath(("other" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(std::string(first), copy);
    // _msize reads the size of the malloc block behind the reply.
    EXPECT_EQ(_msize(const_cast<char*>(first)), copy.size() + 1);  // exactly text + terminator
}

TEST(Conversions, RoundTripAndRejectedInput) {
    EXPECT_EQ(Utf8ToWide("\xe9\x9d\x92\xe6\x9d\xbe"), L"\u9752\u677e");
    EXPECT_EQ(WideToUtf8(L"\u9752\u677e"), "\xe9\x9d\x92\xe6\x9d\xbe");
    EXPECT_EQ(AnsiToWide("caf\xe9"), L"caf\u00e9");  // the prefix's ANSI code page is 1252
    EXPECT_EQ(WideToAnsi(L"caf\u00e9"), "caf\xe9");
    EXPECT_EQ(WideToAnsi(L"\u9752x"), "?x");  // not in the code page: the default character
    // Null input gives an empty result in every direction rather than an error.
    EXPECT_EQ(AnsiToWide(nullptr), L"");
    EXPECT_EQ(Utf8ToWide(nullptr), L"");
    EXPECT_EQ(WideToUtf8(nullptr), "");
    EXPECT_EQ(WideToAnsi(nullptr), "");
    EXPECT_EQ(AnsiToWide(""), L"");
}

// ReplyOrCatch returns the callable's reply, or on an exception prints the optional prefix and the
// exception text as one stdout line and returns the fallback reply.
TEST(Boundary, ACaughtFailureIsLoggedAsOneLineAndTurnedIntoTheReply) {
    testing::internal::CaptureStdout();
    const char* reply = ReplyOrCatch(
        []() -> const char* { throw std::out_of_range("position out of range"); }, "", "error: ");
    // With no prefix the logged line is the exception text alone.
    const char* other = ReplyOrCatch([]() -> const char* { throw std::bad_alloc(); }, "fail:");
    const char* fine = ReplyOrCatch([]() -> const char* { return "ok"; }, "fail:");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(reply, "");
    EXPECT_STREQ(other, "fail:");
    EXPECT_STREQ(fine, "ok");
    EXPECT_EQ(out, "error: position out of range\nstd::bad_alloc\n");
}

TEST(Frame, ExportsRunFromSeveralThreadsAtOnce) {
    const auto getSyncPath = Dll().Get<SyncPathFn>("GetSyncPathAsync");
    const auto load = Dll().Get<FontFilesFn>("LoadFontsByFilesAsync");
    const auto getLocalFonts = Dll().Get<ListFn>("GetLocalFonts");
    // Single-threaded results taken before the threads start are what every concurrent call must
    // return.
    const std::string expectedPath = getSyncPath("threads");
    const std::string expectedFonts = getLocalFonts();

    constexpr int kThreads = 6;
    std::vector<std::string> paths(kThreads);
    std::vector<std::string> replies(kThreads);
    std::vector<std::string> fonts(kThreads);
    std::vector<std::thread> threads;
    testing::internal::CaptureStdout();
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                paths[i] = getSyncPath("threads");
                // Each thread builds its own list because the export writes NULs into it.
                std::string list = "missing" + std::to_string(i) + ".ttf|x.ttf";
                replies[i] = load(list.data(), "threads");
                fonts[i] = getLocalFonts();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Lines of concurrent calls interleave, but each stays whole.
    std::istringstream log(testing::internal::GetCapturedStdout());
    int lines = 0;
    // Every load fails both files, which are absent from the sync folder: 6 threads, 5 rounds, 2
    // lines each.
    for (std::string line; std::getline(log, line); ++lines) {
        EXPECT_TRUE(line.starts_with("Regist Font Failed:") &&
                    (line.ends_with("||x.ttf") || line.find("||missing") != std::string::npos))
            << line;
    }
    EXPECT_EQ(lines, kThreads * 5 * 2);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(paths[i], expectedPath);
        // Both tokens fail, so each reply lists positions 0 and 1.
        EXPECT_EQ(replies[i], "fail:|0|1");
        EXPECT_EQ(fonts[i], expectedFonts);
    }
}

}  // namespace
}  // namespace typehost::test
