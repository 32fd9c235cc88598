// The class methods that no export reaches: finding running applications, the completion form of
// the script runner, Keynote's text list and one-item script, the menu action, the languages.
#include <gtest/gtest.h>

#include <algorithm>

#include "ApplicationManager/KeynoteManager.h"
#include "ApplyTestSupport.h"
#include "Common/AppleScriptManager.h"
#include "Common/ApplicationManager.h"
#include "QuollTypehostForMac.h"
#include "platform/PreferredLanguages.h"

namespace applytest {
namespace {

using typehostmac::ApplicationManager;
using typehostmac::KeynoteManager;

// Each test gets a fresh temporary folder and a recording osascript placed in it. The declaration
// order matters because osascript is built from folder.
class ApplyClasses : public ::testing::Test {
protected:
    TemporaryFolder folder;
    RecordingOsascript osascript{folder.path()};
};

TEST_F(ApplyClasses, RunningApplicationsAreFoundByAPartOfTheirLocalizedName) {
    // The display name comes from a binary plist. It takes precedence over CFBundleName, as the
    // lookup for Ignored below shows.
    FakeApplication display(folder.path() / "a", "SketchDisplay",
                            {{"CFBundleDisplayName", "Sketch Beta"},
                             {"CFBundleName", "Ignored"},
                             {"CFBundleIdentifier", "com.example.sketch-beta"}},
                            PlistFormat::binary);
    FakeApplication named(folder.path() / "b", "Other Bundle", {{"CFBundleName", "Sketchbook"}});
    FakeApplication bare(folder.path() / "c", "Unlisted Sketcher", {});
    // A process without any bundle, found by its process name alone.
    auto plain = FakeApplication::plainProcess(folder.path() / "d", "plainSketcher");

    // The first in process order wins among several matches.
    const auto first = ApplicationManager::getRunningApp("Sketch");
    ASSERT_TRUE(first.has_value());
    // Sketch is part of both Sketch Beta and Sketchbook, so the lower pid must win.
    EXPECT_EQ(first->processIdentifier, std::min(display.pid(), named.pid()));

    const auto beta = ApplicationManager::getRunningApp("Sketch Beta");
    ASSERT_TRUE(beta.has_value());
    EXPECT_EQ(beta->processIdentifier, display.pid());
    EXPECT_EQ(beta->bundleURL, display.bundle());
    EXPECT_EQ(beta->bundleIdentifier, "com.example.sketch-beta");

    const auto book = ApplicationManager::getRunningApp("Sketchbook");
    ASSERT_TRUE(book.has_value());
    EXPECT_EQ(book->processIdentifier, named.pid());

    // Without a name in Info.plist the bundle's own name counts.
    const auto unlisted = ApplicationManager::getRunningApp("Unlisted Sketcher");
    ASSERT_TRUE(unlisted.has_value());
    EXPECT_EQ(unlisted->processIdentifier, bare.pid());

    const auto process = ApplicationManager::getRunningApp("plainSketcher");
    ASSERT_TRUE(process.has_value());
    EXPECT_EQ(process->processIdentifier, plain.pid());
    EXPECT_FALSE(process->bundleURL.has_value());

    // Matching is case sensitive, an empty name finds nothing, and a CFBundleName hidden by a
    // display name is not searched.
    EXPECT_FALSE(ApplicationManager::getRunningApp("sketch beta").has_value());
    EXPECT_FALSE(ApplicationManager::getRunningApp("").has_value());
    EXPECT_FALSE(ApplicationManager::getRunningApp("Ignored").has_value());

    // After quitting, the same name no longer matches, so each lookup reads the current processes.
    display.quit();
    EXPECT_FALSE(ApplicationManager::getRunningApp("Sketch Beta").has_value());
}

// Each case sets the fake osascript's output and exit status. Only a zero status with a quoted
// result yields text, and the completion runs exactly once either way.
TEST_F(ApplyClasses, TheCompletionReceivesTheResultTextOrNothing) {
    struct Case {
        const char* output;
        int status;
        std::optional<std::string> text;
    };
    for (const Case& c : {Case{"\"done\"\n", 0, "done"}, Case{"", 0, std::nullopt},
                          Case{"\"ignored\"\n", 1, std::nullopt}}) {
        SCOPED_TRACE(c.output);
        osascript.reply(c.output, "0:1: execution error: no (-1)", c.status);
        int calls = 0;
        // Starts as a non-empty value, so a nullopt result shows that the completion really
        // assigned it.
        std::optional<std::string> received = "unset";
        typehostmac::AppleScriptManager::runAppleScript(
            "return 1", [&](const std::optional<std::string>& text) {
                ++calls;
                received = text;
            });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(received, c.text);
    }
    // The script text reaches osascript unchanged.
    EXPECT_EQ(osascript.scripts().back(), "return 1");
}

TEST_F(ApplyClasses, KeynoteTextListSplitsTheReply) {
    EXPECT_TRUE(KeynoteManager::getTextList().empty());
    EXPECT_TRUE(osascript.scripts().empty()) << "nothing runs while Keynote is not running";

    FakeApplication keynote(folder.path() / "apps", "Keynote", {{"CFBundleName", "Keynote"}});
    struct Case {
        const char* output;
        std::vector<std::string> texts;
    };
    // Replies are split on |||, and the piece after the last separator is dropped, as the Only
    // case shows. Replies of blanks only, a fail: reply, an empty string and no output all give no
    // items.
    const Case cases[] = {
        {"\"Title|||Body text|||\"\n", {"Title", "Body text"}},
        {"\"|||Second|||\"\n", {"", "Second"}},
        {"\"Only|||Dropped\"\n", {"Only"}},
        {"\"|||\"\n", {}},
        {"\" \\t||| \"\n", {}},
        {"\"fail: something|||\"\n", {}},
        {"\"\"\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        osascript.reply(c.output);
        EXPECT_EQ(KeynoteManager::getTextList(), c.texts);
    }
    // The reading script uses CRLF line ends and sets no font.
    const auto script = osascript.scripts().back();
    EXPECT_TRUE(
        script.starts_with("tell application \"Keynote\"\r\n"
                           "   tell the front document\r\n"));
    EXPECT_EQ(script.find("font"), std::string::npos);
}

TEST_F(ApplyClasses, TheMenuActionSetsTheFontOfOneKeynoteItemWithoutARunningCheck) {
    osascript.reply("\"Body text\"\n");
    const typehostmac::QuollTypehostForMac handler;
    // No Keynote process runs in this test, so a script that is recorded anyway shows that the
    // menu path skips the running check.
    handler.menuTextSelectClick({2, "SampleSans-Bold"});
    ASSERT_EQ(osascript.scripts().size(), 1U);
    EXPECT_EQ(osascript.scripts().front(), crlf(R"(tell application "Keynote"
   activate
   tell the front document
       set the currentSlide to the current slide
       tell currentSlide
           set curtextitem to text item 2
           tell curtextitem
               set the font of its object text to "SampleSans-Bold"
               set s to its object text
               return s
           end tell
       end tell
   end tell
end tell)"));

    // A font named itemidx checks that filling in the index leaves the font text alone: both item
    // 10 and the font itemidx appear.
    EXPECT_EQ(KeynoteManager::setTextFont("itemidx", 10), "Body text");
    EXPECT_NE(osascript.scripts().back().find("text item 10\r\n"), std::string::npos);
    EXPECT_NE(osascript.scripts().back().find("to \"itemidx\"\r\n"), std::string::npos);

    // A menu item without a font name does nothing and throws nothing.
    handler.menuTextSelectClick({1, std::nullopt});
    // The count stays at two, because the setTextFont call above ran the second script.
    EXPECT_EQ(osascript.scripts().size(), 2U);
}

TEST(PreferredLanguages, ComeFromTheLocaleVariables) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> expected;
    };
    // Expected rules: the LANGUAGE list comes first with repeats dropped, followed by one locale
    // taken from LC_ALL, else LC_MESSAGES, else LANG. Encodings and @ modifiers are cut,
    // underscores become hyphens, C and POSIX count as en, and an empty LANGUAGE is ignored.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", {"zh-CN"}},
        {nullptr, nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", {"en-GB"}},
        {nullptr, "de_DE@euro", "en_GB", "zh_CN", {"de-DE"}},
        {"zh_TW:en_US:zh_TW", nullptr, nullptr, "fr_FR.UTF-8", {"zh-TW", "en-US", "fr-FR"}},
        {"", nullptr, nullptr, "C.UTF-8", {"en"}},
        {nullptr, nullptr, nullptr, "POSIX", {"en"}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang != nullptr ? c.lang : "(unset)");
        // Every variable is set or unset on each pass so no value carries over from the previous
        // case.
        const std::pair<const char*, const char*> variables[] = {{"LANGUAGE", c.language},
                                                                 {"LC_ALL", c.lcAll},
                                                                 {"LC_MESSAGES", c.lcMessages},
                                                                 {"LANG", c.lang}};
        for (const auto& [name, value] : variables) {
            if (value != nullptr) {
                setEnvironment(name, value);
            } else {
                unsetEnvironment(name);
            }
        }
        EXPECT_EQ(typehostmac::platform::preferredLanguages(), c.expected);
    }
}

}  // namespace
}  // namespace applytest
