// Activating and deactivating lists of files from the sync folder, in the session scope and
// through the string-object exports with an explicit scope.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {
namespace fs = std::filesystem;

// Files placed in the sync folder: the cases expect the two QuollTestSans files to activate and
// the other two to fail.
constexpr const char* kSans = "QuollTestSans-Regular.ttf";
constexpr const char* kSansBold = "QuollTestSans-Bold.ttf";
constexpr const char* kNotAFont = "not-a-font.ttf";
constexpr const char* kTruncated = "truncated.ttf";

// True when the file's exact path is among those filesListedByFcList returns.
bool listedByFcList(const fs::path& file) {
    const auto files = filesListedByFcList();
    return std::find(files.begin(), files.end(), file) != files.end();
}

// fileList holds '|'-separated names in the sync folder; reply is "fail:|" followed by the
// zero-based indexes of failed entries, or empty when none failed.
struct BatchCase {
    const char* name;
    const char* fileList;
    const char* reply;
    std::vector<const char*> activeAfterwards;
};

// Lets gtest print a case by its name.
void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchActivation : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchActivation, RepliesWithTheFilesThatAreNoFonts) {
    const auto& lib = library();
    // A user name per case, so each case gets its own sync folder.
    const std::string user = std::string("batch-") + GetParam().name;
    const fs::path folder = syncFolderWith(user, {kSans, kSansBold, kNotAFont, kTruncated});
    EXPECT_EQ(copied(lib.loadFontsByFilesToSession(GetParam().fileList, user.c_str())),
              GetParam().reply);
    for (const char* name : GetParam().activeAfterwards) {
        // The test treats 1002 from a repeated activation as proof the file is still active.
        EXPECT_EQ(lib.loadFontByFileToSession((folder / name).c_str()), 1002)
            << name << " is not active";
    }
    // Deactivates the list so later tests start without these fonts.
    lib.unloadFontsByFilesFromSession(GetParam().fileList, user.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BatchActivation,
    testing::Values(BatchCase{"fonts",
                              "QuollTestSans-Regular.ttf|QuollTestSans-Bold.ttf",
                              "",
                              {kSans, kSansBold}},
                    BatchCase{"onlyNonFont", "not-a-font.ttf", "fail:|0", {}},
                    BatchCase{"nonFontInMiddle",
                              "QuollTestSans-Regular.ttf|not-a-font.ttf|QuollTestSans-Bold.ttf",
                              "fail:|1",
                              {kSans, kSansBold}},
                    BatchCase{"nonFontsAtEnds",
                              "not-a-font.ttf|QuollTestSans-Regular.ttf|truncated.ttf",
                              "fail:|0|2",
                              {kSans}},
                    // the empty name is the sync folder itself, which is no font file
                    BatchCase{"emptyComponent",
                              "QuollTestSans-Regular.ttf||QuollTestSans-Bold.ttf",
                              "fail:|1",
                              {kSans, kSansBold}},
                    BatchCase{"emptyList", "", "fail:|0", {}},
                    // missing files are only logged
                    BatchCase{"missingOnly", "missing.ttf|QuollTestSans-Regular.ttf", "", {kSans}},
                    BatchCase{"missingAndBroken", "missing.ttf|truncated.ttf", "fail:|1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchActivation, FilesAlreadyActiveCountAsSuccess) {
    const auto& lib = library();
    syncFolderWith("again", {kSans, kSansBold});
    const char* list = "QuollTestSans-Regular.ttf|QuollTestSans-Bold.ttf";
    EXPECT_EQ(copied(lib.loadFontsByFilesToSession(list, "again")), "");
    // Activating files that are already active still replies empty.
    EXPECT_EQ(copied(lib.loadFontsByFilesToSession(list, "again")), "");
    EXPECT_EQ(copied(lib.unloadFontsByFilesFromSession(list, "again")), "");
}

TEST(BatchActivation, SessionFontsAreSeenByOtherProgramsUntilDeactivated) {
    const auto& lib = library();
    // A user name with a space.
    const fs::path folder = syncFolderWith("with space", {kSans, kSansBold});
    EXPECT_EQ(copied(lib.loadFontsByFilesToSession(
                  "QuollTestSans-Regular.ttf|QuollTestSans-Bold.ttf", "with space")),
              "");
    EXPECT_TRUE(listedByFcList(folder / kSans));
    EXPECT_TRUE(listedByFcList(folder / kSansBold));

    // Deactivating one file removes only that file from the listing.
    EXPECT_EQ(copied(lib.unloadFontsByFilesFromSession("QuollTestSans-Regular.ttf", "with space")),
              "");
    EXPECT_FALSE(listedByFcList(folder / kSans));
    EXPECT_TRUE(listedByFcList(folder / kSansBold));
    EXPECT_EQ(copied(lib.unloadFontsByFilesFromSession("QuollTestSans-Bold.ttf", "with space")),
              "");
    EXPECT_FALSE(listedByFcList(folder / kSansBold));
}

TEST(BatchActivation, ScopesOfTheStringObjectExports) {
    const auto& lib = library();
    const fs::path folder = syncFolderWith("scoped", {kSans, kSansBold, kNotAFont});
    TypehostMacString* user = lib.stringWithUTF8String("scoped");
    TypehostMacString* list = lib.stringWithUTF8String("QuollTestSans-Regular.ttf|not-a-font.ttf");

    // Process scope: this process only, so other programs do not list it.
    EXPECT_EQ(copied(lib.loadFontsByFiles(list, user, kTypehostMacFontScopeProcess)), "fail:|1");
    EXPECT_FALSE(listedByFcList(folder / kSans));
    // The session export answers 1004 for a file active only in process scope, while the
    // process-scope export answers 1002 after the batch unload.
    EXPECT_EQ(lib.unloadFontByFileFromSession((folder / kSans).c_str()), 1004);
    EXPECT_EQ(copied(lib.unloadFontsByFiles(list, user, kTypehostMacFontScopeProcess)), "");
    EXPECT_EQ(lib.unloadFontByFile(lib.stringWithUTF8String((folder / kSans).c_str()),
                                   kTypehostMacFontScopeProcess),
              1002);

    // Persistent scope: the user's font folder, read by every later program.
    TypehostMacString* bold = lib.stringWithUTF8String("QuollTestSans-Bold.ttf");
    EXPECT_EQ(copied(lib.loadFontsByFiles(bold, user, kTypehostMacFontScopePersistent)), "");
    EXPECT_TRUE(listedByFcList(folder / kSansBold));
    bool linkInUserFonts = false;
    // Searched recursively since the test does not fix where under fonts the link is made.
    for (const auto& entry : fs::recursive_directory_iterator(dataHome() / "fonts")) {
        // Once a link to the bold file is found the flag stays true.
        linkInUserFonts = linkInUserFonts ||
                          (entry.is_symlink() && fs::read_symlink(entry) == folder / kSansBold);
    }
    EXPECT_TRUE(linkInUserFonts);
    EXPECT_EQ(copied(lib.unloadFontsByFiles(bold, user, kTypehostMacFontScopePersistent)), "");
    EXPECT_FALSE(listedByFcList(folder / kSansBold));

    // A nil list names no file at all.
    EXPECT_EQ(copied(lib.loadFontsByFiles(nullptr, user, kTypehostMacFontScopeSession)), "");
}

TEST(BatchDeactivation, AlwaysRepliesEmpty) {
    const auto& lib = library();
    syncFolderWith("never", {kSans, kNotAFont});
    // Non-font, missing and empty entries still give an empty reply, as do null arguments below.
    EXPECT_EQ(copied(lib.unloadFontsByFilesFromSession(
                  "QuollTestSans-Regular.ttf|not-a-font.ttf|missing.ttf||", "never")),
              "");
    EXPECT_EQ(copied(lib.unloadFontsByFilesFromSession(nullptr, nullptr)), "");
}

TEST(BatchActivation, LogsEachFileAndEachFailure) {
    const auto& lib = library();
    const fs::path folder = syncFolderWith("logged", {kSans, kNotAFont});
    const std::string url = fileURL(folder / kNotAFont);
    // Captures standard error across both calls; finish returns the text.
    StderrCapture capture;
    const auto reply =
        copied(lib.loadFontsByFilesToSession("QuollTestSans-Regular.ttf|not-a-font.ttf", "logged"));
    lib.unloadFontsByFilesFromSession("QuollTestSans-Regular.ttf|missing.ttf", "logged");
    const std::string log = capture.finish();
    EXPECT_EQ(reply, "fail:|1");

    // Each line is a timestamp with milliseconds, a name and two bracketed numbers, then the
    // message, which is all that gets compared.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+\[\d+:\d+\] (.*))");
    std::vector<std::string> messages;
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        messages.push_back(match[1]);
    }
    // Shared tail of both failure lines: the error domain and two texts, joined by "||".
    const std::string domainAndTexts =
        "||CTFontManagerErrorDomain||Could not register the font file \"not-a-font.ttf\".||"
        "The file is not a recognized font file.";
    // Activation logs one path line per file and then two failure lines for the non-font;
    // deactivation logs one lastPath line per file, the missing one too.
    const std::vector<std::string> expected = {
        "path:" + folder.string() + ",lastPath:" + (folder / kSans).string(),
        "path:" + folder.string() + ",lastPath:" + (folder / kNotAFont).string(),
        "Regist Fonts Failed: 0||" + url + "||103" + domainAndTexts,
        "Regist Font Failed: 1||" + url + "||103" + domainAndTexts,
        "lastPath:" + (folder / kSans).string(),
        "lastPath:" + (folder / "missing.ttf").string(),
    };
    EXPECT_EQ(messages, expected);
}

}  // namespace
}  // namespace typehostmac::test
