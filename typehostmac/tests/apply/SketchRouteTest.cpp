// The Sketch route: the plug-in installed into the folder of the running version, the font file,
// and the menu click that comes from the main loop after the reply.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include "ApplyTestSupport.h"

namespace applytest {
namespace {

// The postScriptName here is what the tests expect written to the plug-in's font file.
constexpr const char* kFontInfo =
    R"({"fontFamily":"Sample Sans","fontSubfamily":"Bold","postScriptName":"SampleSans-Bold"})";

// A separate copy, since the one in ApplyTestSupport.cpp has internal linkage.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Expected start of the installed manifest.json with CR LF endings; the test checks the start and
// end and only the prefix of the identifier between them.
const std::string kManifestStart = crlf(R"({
"author" : "Marlo",
"commands" : [
{
"script" : "script.cocoascript",
"name" : "GlyphvaleSetFont",
"handlers" : {
"run" : "onRun"
},
"identifier" : "com.bohemiancoding.sketch.runscriptidentifier"
}
],
"menu" : {
"items" : [
"com.bohemiancoding.sketch.runscriptidentifier"
],
"title" : "GlyphvaleSetFont"
},)");

const std::string kPluginScript = crlf(R"(var onRun = function(context) {
    var selectedLayers = context.selection;
    var selectedCount = selectedLayers.count();
    var command = context.command;
    var resourcesPath = command.pluginBundle().url().path();
    var fontnamefilePath = resourcesPath + "/Contents/Sketch/" + "FontNameTextZQForSketch" + ".txt";
    var fontNameText = [NSString stringWithContentsOfFile: fontnamefilePath];
    if (selectedCount > 0) {
         for (var i = 0; i < selectedCount; i++) {
             var layer = selectedLayers[i];
             var myfont = [NSFont fontWithName:fontNameText size:layer.font().pointSize()];
             [layer setFont: myfont];
         }
    }
})");

// The script expected from the main loop: it activates Sketch and clicks the plug-in's item under
// the menu bar item titled pluginsMenu, which depends on the language.
std::string menuScript(const std::string& pluginsMenu) {
    return crlf(R"(tell application "Sketch"
    activate
end tell
tell application "System Events" to tell process "Sketch"
    click menu item "GlyphvaleSetFont" of menu 1 of menu item "GlyphvaleSetFont" of menu 1 of menu bar item ")" +
                pluginsMenu + R"(" of menu bar 1
end tell)");
}

class SketchRoute : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME and XDG_DATA_HOME point into the temporary folder so both possible plug-in folders
        // lie inside it; the members are already built, so osascript's bin is first on PATH.
        setEnvironment("HOME", home.string());
        setEnvironment("XDG_DATA_HOME", dataHome.string());
        setLanguage("en_US.UTF-8");
        library = std::make_unique<Library>(folder.path());
    }

    void runSketch(const std::string& version) {
        // A new apps folder per start (apps0, apps1, and so on) because copying the executable
        // fails on an existing file; emplace first destroys any earlier Sketch, killing its
        // process.
        sketch.emplace(folder.path() / ("apps" + std::to_string(started++)), "Sketch",
                       std::map<std::string, std::string>{
                           {"CFBundleName", "Sketch"},
                           {"CFBundleShortVersionString", version},
                           {"CFBundleIdentifier", "com.bohemiancoding.sketch3"}});
    }

    [[nodiscard]] fs::path applicationSupportPlugins() const {
        return dataHome / "com.bohemiancoding.sketch3" / "Plugins";
    }
    [[nodiscard]] fs::path containerPlugins() const {
        return home / "Library" / "Containers" / "com.bohemiancoding.sketch3" / "Data" / "Library" /
               "Application Support" / "com.bohemiancoding.sketch3" / "Plugins";
    }
    static fs::path content(const fs::path& plugins) {
        return plugins / "QuollSetFont.sketchplugin" / "Contents" / "Sketch";
    }

    // Turns the default main context, as the host's main loop does, until osascript was called.
    void turnMainLoopUntilScripts(size_t count) const {
        // The 20-second cap makes a missing call fail the following assertion instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (osascript.scripts().size() < count && std::chrono::steady_clock::now() < deadline) {
            // Non-blocking: dispatches only what is ready, then sleeps 5 ms before polling again.
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(5000);
        }
    }

    // Declared first so later members can use its path, and destroyed last, after sketch is killed
    // and the library released.
    TemporaryFolder folder;
    fs::path home = folder.path() / "home";
    fs::path dataHome = folder.path() / "data";
    RecordingOsascript osascript{folder.path()};
    std::unique_ptr<Library> library;
    std::optional<FakeApplication> sketch;
    int started = 0;
};

TEST_F(SketchRoute, ThePluginsFolderFollowsTheFirstCharacterOfTheVersion) {
    struct Case {
        const char* version;
        bool applicationSupport;
    };
    // "52.1" and "4.0" expect Application Support; "3.8", "100.1" and the empty version expect the
    // container folder.
    for (const Case& c : {Case{"52.1", true}, Case{"4.0", true}, Case{"3.8", false},
                          Case{"100.1", false}, Case{"", false}}) {
        SCOPED_TRACE(c.version);
        // Both roots are cleared so the check on the other folder sees only this case's work.
        fs::remove_all(home);
        fs::remove_all(dataHome);
        runSketch(c.version);
        EXPECT_EQ(library->applyFont(kFontInfo, "sketch"), "");
        const auto expected =
            c.applicationSupport ? applicationSupportPlugins() : containerPlugins();
        const auto other = c.applicationSupport ? containerPlugins() : applicationSupportPlugins();
        EXPECT_EQ(readFile(content(expected) / "FontNameTextZQForSketch.txt"), "SampleSans-Bold");
        EXPECT_FALSE(fs::exists(other));
        // Kills this case's Sketch before the next one starts.
        sketch.reset();
    }
}

TEST_F(SketchRoute, TheFirstRequestInstallsThePluginAndLaterOnesOnlyTheFont) {
    runSketch("52.1");
    ASSERT_EQ(library->applyFont(kFontInfo, "sketch"), "");
    const auto folder = content(applicationSupportPlugins());
    const auto manifest = readFile(folder / "manifest.json");
    EXPECT_TRUE(manifest.starts_with(kManifestStart)) << manifest;
    EXPECT_TRUE(
        manifest.ends_with("\"version\" : \"1.0\",\r\n"
                           "\"description\" : \"\",\r\n"
                           "\"authorEmail\" : \"support@glyphvale.com\",\r\n"
                           "\"name\" : \"GlyphvaleSetFont\"\r\n"
                           "}\r\n"))
        << manifest;
    EXPECT_NE(manifest.find("\"identifier\" : \"com.glyphvale."), std::string::npos);
    EXPECT_EQ(readFile(folder / "script.cocoascript"), kPluginScript);

    // A plug-in the user changed is left as it is; only the font file is rewritten.
    std::ofstream(folder / "manifest.json", std::ios::trunc) << "changed";
    fs::remove(folder / "script.cocoascript");
    // A non-ASCII name checks that the font file receives the UTF-8 bytes unchanged.
    ASSERT_EQ(library->applyFont(R"({"postScriptName":"思源黑体-Bold"})", "sketch"), "");
    EXPECT_EQ(readFile(folder / "FontNameTextZQForSketch.txt"), "思源黑体-Bold");
    EXPECT_EQ(readFile(folder / "manifest.json"), "changed");
    EXPECT_FALSE(fs::exists(folder / "script.cocoascript"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Only the font file and the changed manifest may remain; a leftover temporary file would be a
    // third entry.
    EXPECT_EQ(names.size(), 2U) << "no temporary files are left behind";
}

TEST_F(SketchRoute, TheMenuClickComesFromTheMainLoopAfterTheReply) {
    runSketch("52.1");
    // Timed from before the call, so elapsed covers the request and the wait; the script must not
    // appear within 100 ms.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(library->applyFont(kFontInfo, "sketch"), "");
    // The reply returns first; nothing has reached osascript yet.
    EXPECT_TRUE(osascript.scripts().empty()) << "nothing runs before the main loop turns";

    turnMainLoopUntilScripts(1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(osascript.scripts().size(), 1U);
    EXPECT_EQ(osascript.scripts().front(), menuScript("Plugins"));
    EXPECT_GE(elapsed, std::chrono::milliseconds(100));
}

TEST_F(SketchRoute, TheMenuScriptFollowsThePreferredLanguage) {
    struct Case {
        const char* lang;
        const char* menu;
    };
    for (const Case& c :
         {Case{"zh_CN.UTF-8", "插件"}, Case{"en_GB", "Plugins"}, Case{"ja_JP.UTF-8", "Plugins"}}) {
        SCOPED_TRACE(c.lang);
        setLanguage(c.lang);
        // Loaded after setLanguage, so a copy with empty caches sees the new language.
        const Library fresh(folder.path());
        // One Sketch process serves all three cases.
        if (!sketch) {
            runSketch("52.1");
        }
        // Counts scripts from earlier cases, so only the new one is awaited and compared.
        const auto before = osascript.scripts().size();
        ASSERT_EQ(fresh.applyFont(kFontInfo, "sketch"), "");
        turnMainLoopUntilScripts(before + 1);
        ASSERT_EQ(osascript.scripts().size(), before + 1);
        EXPECT_EQ(osascript.scripts().back(), menuScript(c.menu));
    }
}

}  // namespace
}  // namespace applytest
