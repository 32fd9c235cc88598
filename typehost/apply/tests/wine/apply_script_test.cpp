// The script routes against stand-in applications: copies of a launch recorder named like the
// applications' executables, left running, which record how the shell opens them again.
#include <gtest/gtest.h>

#include <objbase.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apply/portable/script_texts.h"
#include "apply/tests/native/js_literal_reader.h"
#include "apply/tests/wine/apply_wine_support.h"

namespace typehost::testing_support {
namespace {

namespace fs = std::filesystem;

// Fields are spliced in unescaped, so callers pass no double quotes.
std::string Request(const std::string& tag, const std::string& postScriptName = "MyFont-Bold",
                    const std::string& family = "Minion Pro",
                    const std::string& subfamily = "Bold Italic") {
    return "{\"fontFamily\":\"" + family + "\",\"fontSubfamily\":\"" + subfamily +
           "\",\"postScriptName\":\"" + postScriptName + "\",\"appTag\":\"" + tag + "\"}";
}

// Ignores case as Windows paths do, comparing the recorded narrow text with b converted to the
// ANSI code page.
bool SamePath(const std::string& a, const fs::path& b) {
    return _stricmp(a.c_str(), Ansi(b).c_str()) == 0;
}

// Points the roaming application-data folder elsewhere for the test's duration, the way a
// redirected or renamed profile does.
class AppDataRedirect {
public:
    explicit AppDataRedirect(const fs::path& folder) {
        // The scripts subfolder is created at the new place first, since the routes never create
        // it.
        fs::create_directories(folder / "Glyphvale");
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
        // The previous value and its type are kept so the destructor can put them back; if there
        // was none, the destructor deletes the value instead.
        DWORD size = sizeof saved_;
        hadValue_ = RegQueryValueExW(key_, L"AppData", nullptr, &savedType_,
                                     reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
        const std::wstring value = folder.wstring();
        // Size in bytes, including the terminating NUL.
        RegSetValueExW(key_, L"AppData", 0, REG_EXPAND_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    AppDataRedirect(const AppDataRedirect&) = delete;
    AppDataRedirect& operator=(const AppDataRedirect&) = delete;
    ~AppDataRedirect() {
        if (hadValue_) {
            // Restores with the saved type, sized by the saved text up to its NUL.
            RegSetValueExW(key_, L"AppData", 0, savedType_, reinterpret_cast<const BYTE*>(saved_),
                           static_cast<DWORD>((wcslen(saved_) + 1) * sizeof(wchar_t)));
        } else {
            RegDeleteValueW(key_, L"AppData");
        }
        RegCloseKey(key_);
    }

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key_ = nullptr;
    bool hadValue_ = false;
    DWORD savedType_ = REG_EXPAND_SZ;
    wchar_t saved_[MAX_PATH * 2] = {};
};

class ScriptRoute : public testing::Test {
protected:
    void SetUp() override {
        // The sync-folder request creates this folder; the script routes never do.
        fs::create_directories(Scripts());
        // Scripts left by an earlier test would make the existence checks meaningless, so each
        // test starts without them.
        for (const char* name : {"ai.jsx", "ps.jsx", "id.jsx", "id.vbs", "ae.jsx"}) {
            fs::remove(Scripts() / name);
        }
    }

    static fs::path Scripts() { return RoamingAppData() / "Glyphvale"; }
    // Executables live under the test's own temp folder, whose destructor ends any process still
    // running from it.
    [[nodiscard]] fs::path App(const std::string& relative) const {
        return folder_.Path() / relative;
    }

    TempFolder folder_;
};

// tag is the request's appTag, executable the file name the running copy gets, script the file
// expected in the scripts folder.
struct ArgumentRoute {
    const char* tag;
    const char* executable;
    const char* script;
};

TEST_F(ScriptRoute, OpensTheRunningApplicationWithItsScript) {
    // Both capitalizations of each executable name must be found.
    const std::vector<ArgumentRoute> routes{
        {"illustrator", "Illustrator.exe", "ai.jsx"},
        {"illustrator", "illustrator.exe", "ai.jsx"},
        {"photoshop", "Photoshop.exe", "ps.jsx"},
        {"photoshop", "photoshop.exe", "ps.jsx"},
    };
    // A non-ASCII PostScript name, so the scripts must carry it intact.
    const std::string name = "思源黑体-Heavy";
    for (const ArgumentRoute& route : routes) {
        const fs::path executable = App(std::string(route.tag) + "\\" + route.executable);
        // Destroyed at the end of each iteration, so only one copy runs per route checked.
        const RunningApplication application(executable);
        EXPECT_EQ(ApplyFont(Request(route.tag, name)), "") << route.executable;

        const auto launch = WaitForLaunch(executable);
        // ASSERT ends the test here, since every later check needs the record.
        ASSERT_TRUE(launch.has_value()) << route.executable << " was not opened";
        EXPECT_TRUE(SamePath(launch->program, executable));
        const fs::path script = Scripts() / route.script;
        // Exactly one argument, the script's path, and the script text must equal what the
        // matching script builder makes from the same name.
        EXPECT_EQ(launch->arguments, std::vector<std::string>{Ansi(script)});
        const std::string expected =
            route.script == std::string("ai.jsx") ? IllustratorScript(name) : PhotoshopScript(name);
        EXPECT_EQ(ReadBytes(script), expected) << route.script;
    }
}

TEST_F(ScriptRoute, LogsAndRepliesWhenTheApplicationIsNotRunning) {
    // Case matters: an upper-case executable name is some other program.
    const RunningApplication shouting(App("PHOTOSHOP.EXE"));
    const std::vector<std::pair<std::string, std::string>> cases{
        {"illustrator", "fail:ai:1"},
        {"photoshop", "fail:ps:1"},
        {"indesign", "fail:id:1"},
        {"aftereffects_2021", "fail:id:1"},
    };
    for (const auto& [tag, reply] : cases) {
        StdoutCapture output;
        EXPECT_EQ(ApplyFont(Request(tag)), reply);
        const std::string logged = output.Finish();
        const std::string expectedLog =
            tag == "photoshop" ? "ps start\n" + reply + "\n" : reply + "\n";
        EXPECT_EQ(logged, expectedLog);
    }
    // The upper-case copy must not be opened, and no route may have written a script.
    EXPECT_FALSE(WasLaunched(App("PHOTOSHOP.EXE")));
    for (const char* script : {"ai.jsx", "ps.jsx", "id.jsx", "id.vbs", "ae.jsx"}) {
        EXPECT_FALSE(fs::exists(Scripts() / script)) << script;
    }
}

TEST_F(ScriptRoute, TheFirstPhotoshopInTheProcessListGetsTheScript) {
    const fs::path one = App("one\\Photoshop.exe");
    const fs::path two = App("two\\Photoshop.exe");
    const RunningApplication first(one);
    const RunningApplication second(two);
    // Whichever the system lists first, not whichever started first.
    const bool oneListedFirst = ListedBefore(first.ProcessId(), second.ProcessId());
    // The expectation is worked out from the listing, so the test holds whichever order the system
    // uses.
    const fs::path expected = oneListedFirst ? one : two;
    const fs::path other = oneListedFirst ? two : one;

    EXPECT_EQ(ApplyFont(Request("photoshop")), "");
    const auto launch = WaitForLaunch(expected);
    ASSERT_TRUE(launch.has_value());
    EXPECT_TRUE(SamePath(launch->program, expected));
    EXPECT_FALSE(WasLaunched(other));
}

TEST_F(ScriptRoute, AfterEffectsOfTheTagsVersionRunsTheScript) {
    // Two versions run side by side; the tag's "2021" must pick the copy in the 2021 folder.
    const fs::path v2020 = App("Adobe After Effects 2020\\Support Files\\AfterFX.exe");
    const fs::path v2021 = App("Adobe After Effects 2021\\Support Files\\AfterFX.exe");
    const RunningApplication older(v2020);
    const RunningApplication newer(v2021);

    EXPECT_EQ(ApplyFont(Request("aftereffects_2021", "MyFont-Bold")), "");
    const auto launch = WaitForLaunch(v2021);
    ASSERT_TRUE(launch.has_value());
    EXPECT_TRUE(SamePath(launch->program, v2021));
    // This route passes "-r" ahead of the script path, unlike the single-argument routes.
    EXPECT_EQ(launch->arguments, (std::vector<std::string>{"-r", Ansi(Scripts() / "ae.jsx")}));
    EXPECT_EQ(ReadBytes(Scripts() / "ae.jsx"), AfterEffectsScript("MyFont-Bold"));
    EXPECT_FALSE(WasLaunched(v2020));
}

TEST_F(ScriptRoute, AfterEffectsWithoutTheVersionGetsNothing) {
    const fs::path v2020 = App("Adobe After Effects 2020\\Support Files\\AfterFX.exe");
    const RunningApplication running(v2020);
    // Running, but not the version asked for: nothing to do, and nothing done.
    EXPECT_EQ(ApplyFont(Request("aftereffects_2019")), "");
    // No version text at all: which one is meant cannot be told.
    EXPECT_EQ(ApplyFont(Request("aftereffects")), "fail:id:1");
    EXPECT_EQ(ApplyFont(Request("aftereffects_")), "fail:id:1");
    EXPECT_FALSE(fs::exists(Scripts() / "ae.jsx"));
    // Launches happen asynchronously, so the wait gives a wrongly opened copy time to write its
    // record before WasLaunched looks.
    Sleep(500);
    EXPECT_FALSE(WasLaunched(v2020));
}

TEST_F(ScriptRoute, InDesignRunsItsScriptThroughTheScriptHost) {
    // Stand-ins for InDesign's automation object under each program identifier the route may
    // choose, so the launcher script's choice shows in the server log.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const auto server = TestProgramFolder() / "typehost_apply_automation_server.exe";
    const fs::path log = folder_.Path() / "indesign.log";
    // Each command line names the class id, the shared log, the label the server records on
    // creation, and "-" twice.
    auto serverFor = [&](const std::wstring& label) {
        return L"\"" + server.wstring() + L"\" {6C1A52E0-3B7D-4C8F-9A41-2D5E7F8B9C10} \"" +
               log.wstring() + L"\" " + label + L" - -";
    };
    const RegisteredClass indesign2020(L"InDesign.Application.2020",
                                       L"{6C1A52E0-3B7D-4C8F-9A41-2D5E7F8B9C10}",
                                       serverFor(L"InDesign.Application.2020"));
    const fs::path executable = App("Adobe InDesign 2020\\InDesign.exe");
    const RunningApplication application(executable);

    EXPECT_EQ(ApplyFont(Request("indesign", "P", "Minion Pro", "Bold Italic")), "");

    const fs::path jsx = Scripts() / "id.jsx";
    // The script gets family and style joined by a TAB, and the launcher script names the program
    // identifier and the jsx path.
    EXPECT_EQ(ReadBytes(jsx), InDesignScript("Minion Pro\tBold Italic"));
    EXPECT_EQ(ReadBytes(Scripts() / "id.vbs"),
              InDesignLauncherScript("InDesign.Application.2020", Ansi(jsx)));
    // The first start of the script host in a fresh prefix can take a while.
    const auto lines = Lines(WaitForLine(log, "released", std::chrono::seconds(90)));
    // The log must show the object created under the registered identifier, one DoScript call with
    // the jsx path, and the release.
    EXPECT_EQ(lines, (std::vector<std::string>{"create InDesign.Application.2020",
                                               "call DoScript(" + Ansi(jsx) + ",1246973031)",
                                               "released"}));
    EXPECT_FALSE(WasLaunched(executable)) << "InDesign is reached through automation";
    CoUninitialize();
}

TEST_F(ScriptRoute, HostileFontNamesStayFontNames) {
    const fs::path executable = App("Photoshop.exe");
    const RunningApplication application(executable);
    // A name that tries to close the literal and run its own code. (No double quote: the
    // request itself is cut at double quotes before any name reaches a script.)
    const std::string name = "x'; app.quit(); // \\ \xE2\x80\xA8 end";
    EXPECT_EQ(ApplyFont(Request("photoshop", name)), "");
    ASSERT_TRUE(WaitForLaunch(executable).has_value());
    const std::string script = ReadBytes(Scripts() / "ps.jsx").value_or("");
    const std::string lead = "layer.textItem.font = ";
    // Reads the string literal that starts right after the assignment.
    const auto literal = ReadJavaScriptLiteral(script, script.find(lead) + lead.size());
    ASSERT_TRUE(literal.has_value()) << script;
    // Decoded, the literal must give back the name exactly, and the statement must end right after
    // it with a semicolon and CRLF, so nothing from the name runs as code.
    EXPECT_EQ(literal->value, name);
    EXPECT_EQ(script.substr(literal->endAfter, 3), ";\r\n");
}

TEST_F(ScriptRoute, ProfileFolderWithASpaceArrivesAsOneArgument) {
    // Both folder levels hold a space.
    const fs::path profile = folder_.Path() / "Roaming Profile" / "App Data";
    const AppDataRedirect redirect(profile);
    const fs::path photoshop = App("Photoshop.exe");
    const fs::path afterEffects = App("Adobe After Effects 2022\\AfterFX.exe");
    const RunningApplication runningPhotoshop(photoshop);
    const RunningApplication runningAfterEffects(afterEffects);

    EXPECT_EQ(ApplyFont(Request("photoshop")), "");
    EXPECT_EQ(ApplyFont(Request("aftereffects_2022")), "");

    const auto photoshopLaunch = WaitForLaunch(photoshop);
    ASSERT_TRUE(photoshopLaunch.has_value());
    // A single argument holding the whole path, spaces included; the "-r" route below keeps its
    // path in one piece too.
    EXPECT_EQ(photoshopLaunch->arguments,
              std::vector<std::string>{Ansi(profile / "Glyphvale" / "ps.jsx")});
    EXPECT_TRUE(fs::exists(profile / "Glyphvale" / "ps.jsx"));
    const auto afterEffectsLaunch = WaitForLaunch(afterEffects);
    ASSERT_TRUE(afterEffectsLaunch.has_value());
    EXPECT_EQ(afterEffectsLaunch->arguments,
              (std::vector<std::string>{"-r", Ansi(profile / "Glyphvale" / "ae.jsx")}));
}

TEST_F(ScriptRoute, TextsThatDoNotFitTheirBufferAreRefused) {
    const fs::path indesign = App("InDesign.exe");
    const fs::path afterEffects = App("Adobe After Effects 2022\\AfterFX.exe");
    const RunningApplication runningInDesign(indesign);
    const RunningApplication runningAfterEffects(afterEffects);

    // Family, TAB and style: 259 bytes would fit, 260 do not.
    EXPECT_EQ(ApplyFont(Request("indesign", "P", std::string(200, 'f'), std::string(60, 's'))),
              "fail:id:1");
    EXPECT_FALSE(fs::exists(Scripts() / "id.jsx"));

    // A profile whose script path fits (256 bytes) but with "-r" and quotes no longer does.
    const fs::path base = folder_.Path();
    // Replacing the one-letter "x" with padding letters lengthens the path by padding - 1, so it
    // comes to exactly 256: with a 40-byte reference path, padding is 217 and 40 - 1 + 217 = 256.
    const std::size_t padding = 256 - Ansi(base / "x" / "Glyphvale" / "ae.jsx").size() + 1;
    const fs::path deep = base / std::string(padding, 'd');
    ASSERT_EQ(Ansi(deep / "Glyphvale" / "ae.jsx").size(), 256U);
    {
        // Each redirect ends with its scope, restoring the profile setting before the next.
        const AppDataRedirect redirect(deep);
        EXPECT_EQ(ApplyFont(Request("aftereffects_2022")), "fail:id:1");
        EXPECT_FALSE(fs::exists(deep / "Glyphvale" / "ae.jsx"));
    }
    // A profile whose script path itself does not fit.
    const fs::path deeper = base / std::string(padding + 4, 'd');
    const fs::path photoshop = App("Photoshop.exe");
    const RunningApplication runningPhotoshop(photoshop);
    {
        const AppDataRedirect redirect(deeper);
        EXPECT_EQ(ApplyFont(Request("photoshop")), "fail:ps:1");
        EXPECT_FALSE(fs::exists(deeper / "Glyphvale" / "ps.jsx"));
    }
    // As above, this gives any wrong launch time to leave its record; none of the three copies may
    // have been opened.
    Sleep(500);
    EXPECT_FALSE(WasLaunched(photoshop));
    EXPECT_FALSE(WasLaunched(afterEffects));
    EXPECT_FALSE(WasLaunched(indesign));
}

TEST_F(ScriptRoute, AProcessWhosePathCannotBeReadIsPassedOver) {
    // A process that has not started running has no module list to read its path from.
    const fs::path unreadable = App("starting\\Illustrator.exe");
    const RunningApplication suspended(unreadable, /*suspended=*/true);
    // With only the unreadable process present, the route finds nothing and writes no script.
    EXPECT_EQ(ApplyFont(Request("illustrator")), "fail:ai:1");
    EXPECT_FALSE(fs::exists(Scripts() / "ai.jsx"));

    // With a readable one listed after it, that one receives the script.
    const fs::path readable = App("running\\Illustrator.exe");
    const RunningApplication running(readable);
    // Precondition for the second half: the unreadable process must come first in the listing, or
    // the check would not show it being passed over.
    ASSERT_TRUE(ListedBefore(suspended.ProcessId(), running.ProcessId()));
    EXPECT_EQ(ApplyFont(Request("illustrator")), "");
    const auto launch = WaitForLaunch(readable);
    ASSERT_TRUE(launch.has_value());
    EXPECT_TRUE(SamePath(launch->program, readable));
}

}  // namespace
}  // namespace typehost::testing_support
