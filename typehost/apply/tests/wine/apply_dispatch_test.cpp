// ApplyFont as a host meets it: the export, requests that reach no application, the log line of a
// failure, the caller's buffer cut in place, and calls from several threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "apply/tests/wine/apply_wine_support.h"
#include "dll_loader.h"

namespace typehost::testing_support {
namespace {

TEST(ApplyFontExport, IsExportedUndecorated) {
    // Find must return an address for the plain name, with no decoration.
    EXPECT_NE(typehost::test::Dll().Find("ApplyFont"), nullptr);
}

TEST(ApplyFontExport, RequestsForNoKnownApplicationDoNothing) {
    // Capitalized "Word" and "PowerPoint" are expected to reach nothing, as are "excel", a request
    // without appTag, one where "appTag" is only a value, and an empty one; none may reply or
    // print.
    for (const std::string request : {
             R"({"fontFamily":"F","appTag":"Word"})",
             R"({"fontFamily":"F","appTag":"PowerPoint"})",
             R"({"fontFamily":"F","appTag":"excel"})",
             R"({"fontFamily":"F","fontSubfamily":"S","postScriptName":"P"})",
             R"({"appTag":"word","fontFamily":"appTag"})",
             "",
         }) {
        StdoutCapture output;
        EXPECT_EQ(ApplyFont(request), "") << request;
        EXPECT_EQ(output.Finish(), "") << request;
    }
}

TEST(ApplyFontExport, AFailureReplyIsAlsoWrittenToStandardOutput) {
    StdoutCapture output;
    // No CorelDRAW registered in the test prefix.
    EXPECT_EQ(ApplyFont(R"({"fontFamily":"F","appTag":"coreldrw"})"), "fail:cdr:0");
    // The same text as the reply, followed by a newline.
    EXPECT_EQ(output.Finish(), "fail:cdr:0\n");
}

TEST(ApplyFontExport, CutsTheCallersBufferInPlace) {
    using ApplyFontFn = const char* (*)(char*);
    const auto applyFont = typehost::test::Dll().Get<ApplyFontFn>("ApplyFont");
    char request[] = R"({"appTag":"none"})";
    EXPECT_STREQ(applyFont(request), "");
    // Every double quote has become a NUL: the 17-character request plus its terminator is 18
    // bytes, all compared against the expected cut.
    EXPECT_EQ(0, std::memcmp(request, "{\0appTag\0:\0none\0}", sizeof request));
}

TEST(ApplyFontExport, CallsFromSeveralThreadsKeepTheirOwnRequests) {
    const std::vector<std::pair<std::string, std::string>> requests{
        {R"({"fontFamily":"A","appTag":"unknown"})", ""},
        {R"({"postScriptName":"B","appTag":"photoshop"})", "fail:ps:1"},
        {R"({"fontFamily":"C","appTag":"coreldrw"})", "fail:cdr:0"},
        {R"({"fontFamily":"D","appTag":"word"})", "fail:word:0"},
        {R"({"postScriptName":"E","appTag":"aftereffects"})", "fail:id:1"},
    };
    std::vector<std::string> mismatches(4);
    std::vector<std::thread> threads;
    // Four threads of twenty rounds start at different offsets into the five requests, so
    // different requests run at once; each thread writes only its own mismatches slot, so no lock
    // is needed.
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // For example thread 1 in round 0 sends B and expects "fail:ps:1".
                const auto& [request, reply] = requests[(t + round) % requests.size()];
                const std::string got = ApplyFont(request);
                if (got != reply) {
                    mismatches[t] += request + " gave '" + got + "'; ";
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& mismatch : mismatches) {
        EXPECT_EQ(mismatch, "");
    }
}

}  // namespace
}  // namespace typehost::testing_support
