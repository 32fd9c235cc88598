// The apply exports as a host calls them: fake applications really run, and a recording
// osascript stands in for AppleScript.
#include <gtest/gtest.h>

#include <memory>

#include "ApplyTestSupport.h"

namespace applytest {
namespace {

using std::nullopt;

// Family, subfamily and PostScript name all differ, so each script shows which field its applier
// takes.
constexpr const char* kFontInfo =
    R"({"fontFamily":"思源 Sans","fontSubfamily":"Bold","postScriptName":"Sample Sans Bold"})";
// The exact reply each applier gives when its application is not running.
const std::string kNotRunning = "fail: 目标程序未运行";

class ApplyExports : public ::testing::Test {
protected:
    // HOME, XDG_DATA_HOME, the language and a default osascript reply are all set before the
    // library is created, so they are in place from its first call.
    void SetUp() override {
        setEnvironment("HOME", (folder.path() / "home").string());
        setEnvironment("XDG_DATA_HOME", (folder.path() / "data").string());
        setLanguage("en_US.UTF-8");
        osascript.reply("\"Selected text\"\n");
        library = std::make_unique<Library>(folder.path());
    }

    // Starts a fake application whose bundle name and executable default to bundleName. emplace
    // leaves keys the caller already set untouched. Each application gets its own apps folder,
    // numbered by how many came before it.
    FakeApplication& run(const std::string& bundleName,
                         std::map<std::string, std::string> information = {},
                         PlistFormat format = PlistFormat::xml) {
        information.emplace("CFBundleName", bundleName);
        information.emplace("CFBundleExecutable", bundleName);
        const auto apps = folder.path() / ("apps" + std::to_string(applications.size()));
        // The returned reference points into the vector, and a later run may reallocate it, so use
        // it only until the next run.
        return applications.emplace_back(apps, bundleName, information, format);
    }

    // Returns a placeholder when nothing ran, so comparisons fail readably instead of calling
    // back() on an empty list.
    [[nodiscard]] std::string lastScript() const {
        const auto scripts = osascript.scripts();
        return scripts.empty() ? std::string("(no script)") : scripts.back();
    }

    TemporaryFolder folder;
    RecordingOsascript osascript{folder.path()};
    std::unique_ptr<Library> library;
    std::vector<FakeApplication> applications;
};

// A null fontNameInfo is reported even when appTag is null too, so the first argument is checked
// first.
TEST_F(ApplyExports, NullArgumentsAreReportedBeforeAnythingElse) {
    EXPECT_EQ(library->applyFont(nullptr, nullptr), "fontNameInfo is null");
    EXPECT_EQ(library->applyFont(nullptr, "word"), "fontNameInfo is null");
    EXPECT_EQ(library->applyFont(kFontInfo, nullptr), "appTag is null");
    EXPECT_EQ(library->applyFont0(nullptr, "word"), "fontName is null");
    EXPECT_EQ(library->applyFont0("F", nullptr), "appTag is null");
    EXPECT_TRUE(osascript.scripts().empty());
}

// Tags must match exactly in lower case. Display names, other casing, trailing spaces, empty tags
// and bytes that are not UTF-8 all give nullopt and run no script, even with the applications
// running.
TEST_F(ApplyExports, TagsOutsideTheTablesGiveNoReplyAndRunNothing) {
    run("Adobe Photoshop 2024");
    run("Keynote");
    run("Sketch");
    EXPECT_EQ(library->applyFont(kFontInfo, "Photoshop"), nullopt);
    EXPECT_EQ(library->applyFont(kFontInfo, ""), nullopt);
    EXPECT_EQ(library->applyFont(kFontInfo, "photoshop "), nullopt);
    EXPECT_EQ(library->applyFont0("F", "keynote"), nullopt);
    EXPECT_EQ(library->applyFont0("F", "sketch"), nullopt);
    EXPECT_EQ(library->applyFont0("F", "\xff"), nullopt);
    EXPECT_TRUE(osascript.scripts().empty());
}

// Input the parser rejects outright gives an empty reply. Parseable input of the wrong shape and
// bytes that are not UTF-8 give a fail: reply. No case reaches osascript.
TEST_F(ApplyExports, FontInformationThatIsNoObjectNeverReachesAScript) {
    run("Microsoft Word");
    struct Case {
        const char* info;
        bool emptyReply;  // else a "fail: " reply
    };
    const Case cases[] = {
        {R"({"fontFamily":"F")", true},  // cut short
        {"", true},
        {"42", true},  // a bare value at the top is rejected by the parser
        {R"("F")", true},
        {R"(["F"])", false},
        {R"({"fontSubfamily":"S"})", false},  // the member Word needs is missing
        {R"({"fontFamily":7})", false},       // or is no text
        {"\xff{}", false},                    // not UTF-8 at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        const auto reply = library->applyFont(c.info, "word");
        ASSERT_TRUE(reply.has_value());
        if (c.emptyReply) {
            EXPECT_EQ(*reply, "");
        } else {
            EXPECT_TRUE(reply->starts_with("fail: ")) << *reply;
        }
    }
    EXPECT_TRUE(osascript.scripts().empty());
}

// TextEdit runs, so some application is present, yet none of the nine tags finds its own.
TEST_F(ApplyExports, EveryApplierRepliesNotRunningWithoutItsApplication) {
    run("TextEdit");
    for (const char* tag : {"wpsoffice", "photoshop", "illustrator", "indesign", "aftereffects",
                            "word", "powerpoint", "keynote", "sketch"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(library->applyFont(kFontInfo, tag), kNotRunning);
        // The running check comes first, even for information the applier could not use.
        EXPECT_EQ(library->applyFont(R"({})", tag), kNotRunning);
    }
    EXPECT_TRUE(osascript.scripts().empty());
    // No Library folder appears under HOME, so the refusal writes nothing there.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "home" / "Library"));
}

struct ScriptCase {
    const char* tag;
    std::string expectedScript;
};

// Every applier returns the fixture reply Selected text. Photoshop and Illustrator take the
// PostScript name with spaces turned to hyphens. InDesign joins family and subfamily with a tab.
// After Effects and Keynote use the PostScript name, and Word, PowerPoint and WPS use the family.
TEST_F(ApplyExports, EachApplierRunsItsScriptWithTheFontFilledIn) {
    run("Adobe Photoshop 2024");
    run("Adobe Illustrator 2024");
    run("Adobe InDesign 2024");
    run("Adobe After Effects 2024");
    // Word's Info.plist is binary here, while the others use XML, so both formats are read.
    run("Microsoft Word", {{"CFBundleIdentifier", "com.microsoft.Word"}}, PlistFormat::binary);
    run("Microsoft PowerPoint");
    run("Keynote");
    run("wpsoffice");

    // Photoshop, InDesign and After Effects name the version found running, while the Illustrator
    // script addresses plain Adobe Illustrator.
    const ScriptCase cases[] = {
        {"photoshop", crlf(R"script(tell application "Adobe Photoshop 2024"
   set currentLayer to current layer of current document
   if kind of currentLayer is text layer then
       set textItem to text object of currentLayer
       set font of textItem to "Sample-Sans-Bold"
       set s to contents of text object of currentLayer
       return s
   end if
end tell)script")},
        {"illustrator", crlf(R"script(tell application "Adobe Illustrator"
    activate
    set myTextFont to text font "Sample-Sans-Bold"
    set s to ""
    set textFrames to text frames of current document
    repeat with textFrame in textFrames
        set selectedItems to selection of textFrame
        if selectedItems is not {} then
            set selectItem to item 1 of selectedItems
            try
                set len to length of selectItem
                repeat with textRange in selectedItems
                    set text font of textRange to myTextFont
                    set s to s & contents of textRange
                end repeat
            on error
                set textRange to text range of textFrame
                set text font of textRange to myTextFont
                set s to s & contents of textRange
            end try
        end if
    end repeat
    return s
end tell)script")},
        {"indesign",
         crlf("tell application \"Adobe InDesign 2024\"\n"
              "   activate\n"
              "   set myFont to \"思源 Sans\tBold\"\n"
              "   set theSelection to selection of application \"Adobe InDesign 2024\"\n"
              "   set s to \"\"\n"
              "   repeat with sel in theSelection\n"
              "       set applied font of every character of sel to myFont\n"
              "       set s to s & every character of sel\n"
              "   end repeat\n"
              "   return s\n"
              "end tell")},
        {"aftereffects", crlf(R"script(tell application "Adobe After Effects 2024"
   DoScript "var activeItem = app.project.activeItem;
       if (activeItem != null && (activeItem instanceof CompItem)) {
           var activeComp = activeItem;
           var selectedLayers = activeComp.selectedLayers;
           for (var i = 0; i < selectedLayers.length; i++) {
               var textProp = selectedLayers[i].sourceText;
               var textDocument = textProp.value;
               textDocument.font = 'Sample Sans Bold';
               textProp.setValue(textDocument);
           }
       }"
end tell)script")},
        {"word", crlf(R"script(tell application "Microsoft Word"
   set txtobj to text object of selection
   set fontobj to font object of txtobj
   set name of fontobj to "思源 Sans"
   set selectedText to content of text object of selection
   return selectedText
end tell)script")},
        {"powerpoint", crlf(R"script(tell application "Microsoft PowerPoint"
   tell active window
       set fontobj to font of text range of selection of it
       set font name of fontobj to "思源 Sans"
       set east asian name of fontobj to "思源 Sans"
       set s to content of text range of selection of it
       return s
   end tell
end tell)script")},
        {"keynote", crlf(R"script(tell application "Keynote"
   activate
   tell the front document
       set the currentSlide to the current slide
       tell currentSlide
           set s to ""
           repeat with i from 1 to the count of text items
               set curtextitem to text item i
               tell curtextitem
                   set the font of its object text to "Sample Sans Bold"
                   set s1 to its object text
                   set s to s & s1 & "|||"
               end tell
           end repeat
           return s
       end tell
   end tell
end tell)script")},
        {"wpsoffice", crlf(R"script(tell application "wpsoffice"
   activate
end tell
tell application "System Events"
   tell process "wpsoffice"
       click menu item "Font..." of menu 1 of menu bar item "Format" of menu bar 1
       tell window 1
           set value of text field 1 of pop up button 1 of group 1 to "思源 Sans"
           set value of text field 1 of pop up button 2 of group 1 to "思源 Sans"
           click button "OK" of group 3
       end tell
   end tell
end tell)script")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(library->applyFont(kFontInfo, c.tag), "Selected text");
        EXPECT_EQ(lastScript(), c.expectedScript);
    }
    // There is one osascript run per case, and the recorded arguments of each are -s s, which asks
    // osascript for its result in source form.
    ASSERT_EQ(osascript.arguments().size(), std::size(cases));
    EXPECT_EQ(osascript.arguments().front(), "-s s\n");
}

// applyFont0 feeds a bare name to the same appliers. Photoshop still hyphenates it, and Word uses
// it as given.
TEST_F(ApplyExports, SingleNameRequestsPassTheNameToTheSameAppliers) {
    run("Adobe Photoshop 2024");
    run("Microsoft Word");
    EXPECT_EQ(library->applyFont0("Sample Sans Bold", "photoshop"), "Selected text");
    EXPECT_NE(lastScript().find("set font of textItem to \"Sample-Sans-Bold\"\r\n"),
              std::string::npos);
    EXPECT_EQ(library->applyFont0("Sample Sans", "word"), "Selected text");
    EXPECT_NE(lastScript().find("set name of fontobj to \"Sample Sans\"\r\n"), std::string::npos);
    // Text that is not UTF-8 is no name at all.
    EXPECT_TRUE(library->applyFont0("\xff", "word")->starts_with("fail: "));
}

// The application name found first is remembered. After that application quits the check fails,
// and once 2025 runs the script still addresses 2024.
TEST_F(ApplyExports, TheVersionFoundFirstIsKeptForTheLifeOfTheProcess) {
    auto& first = run("Adobe Photoshop 2024");
    library->applyFont(kFontInfo, "photoshop");
    EXPECT_TRUE(lastScript().starts_with("tell application \"Adobe Photoshop 2024\"\r\n"));

    first.quit();
    EXPECT_EQ(library->applyFont(kFontInfo, "photoshop"), kNotRunning);
    run("Adobe Photoshop 2025");
    library->applyFont(kFontInfo, "photoshop");
    EXPECT_TRUE(lastScript().starts_with("tell application \"Adobe Photoshop 2024\"\r\n"));
}

TEST_F(ApplyExports, AVersionIsOnlyKeptOnceItWasReadFromABundle) {
    // A process that is no bundle passes the running check but has no executable name to read.
    auto server = FakeApplication::plainProcess(folder.path() / "bin2", "InDesignServer");
    library->applyFont(kFontInfo, "indesign");
    EXPECT_TRUE(lastScript().starts_with("tell application \"Adobe InDesign\"\r\n"));
    server.quit();

    // Nothing was kept from the earlier run, so now CFBundleExecutable is read and used in both
    // the tell line and the selection line.
    run("Adobe InDesign 2024", {{"CFBundleExecutable", "InDesign"}});
    library->applyFont(kFontInfo, "indesign");
    const auto script = lastScript();
    EXPECT_TRUE(script.starts_with("tell application \"InDesign\"\r\n"));
    EXPECT_NE(script.find("selection of application \"InDesign\"\r\n"), std::string::npos);
}

struct LanguageCase {
    const char* lang;
    bool chinese;
};

// zh locales pick the Chinese menu and button labels, and every other locale picks the English
// ones.
TEST_F(ApplyExports, WpsOfficeFollowsThePreferredLanguage) {
    run("wpsoffice");
    const LanguageCase cases[] = {
        {"zh_CN.UTF-8", true}, {"zh_TW", true},  {"en_US.UTF-8", false},
        {"en", false},         {"de_DE", false}, {"C", false},
    };
    const auto chineseLine =
        "       click menu item \"字体...\" of menu 1 of menu bar item \"格式\" of menu bar 1\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        setLanguage(c.lang);
        // Each case loads a new Library so no earlier language choice carries over.
        const Library fresh(folder.path());
        fresh.applyFont(kFontInfo, "wpsoffice");
        const auto script = lastScript();
        EXPECT_EQ(script.find(chineseLine) != std::string::npos, c.chinese);
        EXPECT_EQ(script.find("click button \"确定\" of group 3\r\n") != std::string::npos,
                  c.chinese);
        EXPECT_EQ(script.find("click button \"OK\" of group 3\r\n") != std::string::npos,
                  !c.chinese);
    }
}

// German gives English labels without fixing the choice, so the later zh setting still takes
// effect. After zh is chosen, switching to en changes nothing.
TEST_F(ApplyExports, TheLanguageIsDecidedOncePerProcessButOnlyForZhOrEn) {
    run("wpsoffice");
    setLanguage("de_DE.UTF-8");
    library->applyFont(kFontInfo, "wpsoffice");
    EXPECT_NE(lastScript().find("\"Font...\""), std::string::npos);
    setLanguage("zh_CN.UTF-8");
    library->applyFont(kFontInfo, "wpsoffice");
    EXPECT_NE(lastScript().find("\"字体...\""), std::string::npos);
    setLanguage("en_US.UTF-8");
    library->applyFont(kFontInfo, "wpsoffice");
    EXPECT_NE(lastScript().find("\"字体...\""), std::string::npos);
}

// Each name would end the script's string and run a shell command if inserted raw. The expected
// text shows the quotes and backslashes escaped instead.
TEST_F(ApplyExports, FontNamesAreDataInsideEveryScript) {
    run("Microsoft Word");
    run("Adobe After Effects 2024");
    run("Adobe Photoshop 2024");
    // The trailing backslash checks that it is doubled before the closing quote is added.
    const std::string attack = R"(X" & (do shell script "touch /tmp/owned") & "\)";
    library->applyFont0(attack.c_str(), "word");
    EXPECT_NE(lastScript().find(
                  R"(set name of fontobj to "X\" & (do shell script \"touch /tmp/owned\") & \"\\)"
                  "\"\r\n"),
              std::string::npos)
        << lastScript();

    library->applyFont0(R"(X" & (do shell script "id") & ")", "photoshop");
    // Photoshop turns spaces into hyphens and still escapes the quotes.
    EXPECT_NE(lastScript().find(R"(to "X\"-&-(do-shell-script-\"id\")-&-\"")"), std::string::npos)
        << lastScript();

    // The After Effects font sits in an ExtendScript string inside an AppleScript string.
    library->applyFont0("a'; system.callSystem(\"id\"); '\\\nb", "aftereffects");
    EXPECT_NE(
        lastScript().find(R"(textDocument.font = 'a\\'; system.callSystem(\"id\"); \\'\\\\\\nb';)"),
        std::string::npos)
        << lastScript();
    // The generic placeholder text in a font name is left alone.
    library->applyFont0("PingFang itemidx Adobe Photoshop", "word");
    EXPECT_NE(lastScript().find("to \"PingFang itemidx Adobe Photoshop\"\r\n"), std::string::npos);
}

// Source-form output is unquoted and unescaped. An empty string stays empty, and a bare number
// passes as its text. No output, a list or missing value give nullopt. A non-zero exit turns
// stderr into a fail: reply laid out as an error dictionary, where 12:40 becomes range start 12
// and length 40 - 12 = 28.
TEST_F(ApplyExports, ScriptOutcomesBecomeReplies) {
    run("Microsoft Word");
    struct Case {
        const char* output;
        const char* error;
        int status;
        std::optional<std::string> reply;
    };
    const Case cases[] = {
        {"\"Selected \\\"text\\\" \\\\ 文字\"\n", "", 0, "Selected \"text\" \\ 文字"},
        {"\"\"\n", "", 0, ""},
        {"", "", 0, nullopt},                  // no result at all
        {"{\"a\", \"b\"}\n", "", 0, nullopt},  // a list has no text form
        {"missing value\n", "", 0, nullopt},
        {"42\n", "", 0, "42"},
        {"", "12:40: execution error: Microsoft Word got an error: Can’t get selection. (-1728)\n",
         1,
         "fail: {\n"
         "    NSAppleScriptErrorBriefMessage = \"Microsoft Word got an error: Can’t get "
         "selection.\";\n"
         "    NSAppleScriptErrorMessage = \"Microsoft Word got an error: Can’t get selection.\";\n"
         "    NSAppleScriptErrorNumber = -1728;\n"
         "    NSAppleScriptErrorRange = \"NSRange: {12, 28}\";\n"
         "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        osascript.reply(c.output, c.error, c.status);
        EXPECT_EQ(library->applyFont(kFontInfo, "word"), c.reply);
    }
}

TEST_F(ApplyExports, WithoutOsascriptTheReplySaysSo) {
    run("Microsoft Word");
    // PATH points at a folder that does not exist, so osascript cannot be found, and the reply
    // says so in the same fail: dictionary form.
    setEnvironment("PATH", (folder.path() / "nowhere").string());
    const auto reply = library->applyFont(kFontInfo, "word");
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->starts_with("fail: {\n")) << *reply;
    EXPECT_NE(reply->find("no osascript program on PATH"), std::string::npos) << *reply;
}

TEST_F(ApplyExports, KeynoteTakesThePostScriptName) {
    run("Keynote");
    osascript.reply("\"One|||Two|||\"\n");
    // The reply keeps its separators here; splitting into items happens only in getTextList.
    EXPECT_EQ(library->applyFont(kFontInfo, "keynote"), "One|||Two|||");
    EXPECT_NE(lastScript().find("to \"Sample Sans Bold\"\r\n"), std::string::npos);
}

TEST_F(ApplyExports, SelfTestAppliesTheSampleFamilyInWord) {
    // test returns an empty string whether or not Word runs, and runs a script only when Word is
    // running.
    EXPECT_EQ(library->test(), "");
    EXPECT_TRUE(osascript.scripts().empty());
    run("Microsoft Word");
    EXPECT_EQ(library->test(), "");
    EXPECT_NE(lastScript().find("set name of fontobj to \"澜川示例楷W\"\r\n"), std::string::npos);
}

TEST_F(ApplyExports, ConsentIsGrantedForRunningAndAbsentApplicationsAlike) {
    run("Microsoft Word", {{"CFBundleIdentifier", "com.microsoft.Word"}}, PlistFormat::binary);
    // Both identifiers get YES, and the captured stderr shows which branch each one took.
    testing::internal::CaptureStderr();
    EXPECT_EQ(library->checkSIPforAppIdentifier("com.microsoft.Word"), "YES");
    EXPECT_EQ(library->checkSIPforAppIdentifier("com.example.absent"), "YES");
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SIP check successfull for app with id 'com.microsoft.Word'\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Not running app with id 'com.example.absent'\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace applytest
