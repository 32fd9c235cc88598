// The script files' exact texts, the escaping that keeps any font name inside its literal, and
// the launch texts with their buffer limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apply/portable/script_literal.h"
#include "apply/portable/script_texts.h"
#include "apply/tests/native/js_literal_reader.h"

namespace typehost {
namespace {

using testing_support::ReadJavaScriptLiteral;

// The script is compared byte for byte, with CRLF line ends. The PostScript name lands inside
// app.textFonts[...] as a double-quoted literal.
TEST(ScriptTexts, IllustratorScriptIsExact) {
    EXPECT_EQ(IllustratorScript("MyFont-Bold"),
              "function Main() {\r\n"
              "app.preferences.setBooleanPreference(\"ShowExternalJSXWarning\", false);\r\n"
              "if (app.documents.length != 0) {\r\n"
              "var doc = app.activeDocument;\r\n"
              "var s = \"\";\r\n"
              "var textframes = doc.textFrames;\r\n"
              "for (var i = 0; i < textframes.length; i++) {\r\n"
              "var textranges = textframes[i].textSelection;\r\n"
              "for (var j = 0; j < textranges.length; j++) {\r\n"
              "textranges[j].textFont = app.textFonts[\"MyFont-Bold\"];\r\n"
              "s += textranges[j].contents;\r\n"
              "}}}};\r\n"
              "try {\r\n"
              "Main();\r\n"
              "saveError(\"e\");\r\n"
              "}catch (e) {\r\n"
              "}\r\n");
}

// The non-ASCII bytes of a UTF-8 name pass into the literal unchanged.
TEST(ScriptTexts, PhotoshopScriptIsExactWithUtf8Name) {
    EXPECT_EQ(PhotoshopScript("思源黑体-Bold"),
              "function Main() {\r\n"
              "if(app.documents.length != 0) {\r\n"
              "var doc = app.activeDocument;\r\n"
              "var s = \"\";\r\n"
              "var layer = doc.activeLayer;\r\n"
              "if(layer.kind == LayerKind.TEXT) {\r\n"
              "layer.textItem.font = \"思源黑体-Bold\";\r\n"
              "s += layer.textItem.contents;\r\n"
              "}}};\r\n"
              "try {\r\n"
              "Main();\r\n"
              "} catch(e) {}\r\n");
}

// A tab inside the family-and-style name stays a raw tab in the literal. The launcher puts the
// program id and the script path into VBScript strings verbatim, backslashes included, since
// VBScript gives backslash no special meaning.
TEST(ScriptTexts, InDesignScriptsAreExact) {
    EXPECT_EQ(InDesignScript("Minion Pro\tBold Italic"),
              "if (app.documents.length != 0){\r\n"
              "if (app.selection.length != 0){\r\n"
              "app.selection[0].texts.item(0).appliedFont = \"Minion Pro\tBold Italic\";\r\n"
              "}}\r\n");
    EXPECT_EQ(InDesignLauncherScript("InDesign.Application.2020",
                                     "C:\\Users\\a b\\AppData\\Roaming\\Glyphvale\\id.jsx"),
              "Set myInDesign = CreateObject(\"InDesign.Application.2020\")\r\n"
              "myTestJavaScript = \"C:\\Users\\a b\\AppData\\Roaming\\Glyphvale\\id.jsx\"\r\n"
              "myInDesign.DoScript myTestJavaScript, 1246973031\r\n");
}

// As in the other scripts, the font name is the only part that varies.
TEST(ScriptTexts, AfterEffectsScriptIsExact) {
    EXPECT_EQ(AfterEffectsScript("MyFont-Bold"),
              "var activeItem = app.project.activeItem;\r\n"
              "if (activeItem != null && (activeItem instanceof CompItem)){\r\n"
              "var activeComp = activeItem;\r\n"
              "var selectedLayers = activeComp.selectedLayers;\r\n"
              "for (var i = 0; i < selectedLayers.length; i++) {\r\n"
              "var textProp=selectedLayers[i].property(\"ADBE Text Properties\")"
              ".property(\"ADBE Text Document\")\r\n"
              "var textDocument = textProp.value;\r\n"
              "textDocument.font=\"MyFont-Bold\";\r\n"
              "textProp.setValue(textDocument);\r\n"
              "}}\r\n");
}

// Pairs a script builder with the text that comes just before its font literal, so the test can
// find where the literal begins.
struct ScriptWithLiteral {
    const char* name;
    std::function<std::string(std::string_view)> build;
    std::string literalLead;  // the text just before the literal's opening quote
};

// Whatever a name holds, it must come back as the literal's exact value, and the script around
// the literal must be the same as for a harmless name.
TEST(ScriptTexts, HostileNamesStayInsideTheirLiteral) {
    // find takes the first occurrence of each lead, which in each script above is the one just
    // before the font literal.
    const std::vector<ScriptWithLiteral> scripts{
        {"ai.jsx", IllustratorScript, "app.textFonts["},
        {"ps.jsx", PhotoshopScript, "layer.textItem.font = "},
        {"id.jsx", InDesignScript, "appliedFont = "},
        {"ae.jsx", AfterEffectsScript, "textDocument.font="},
    };
    const std::vector<std::string> names{
        R"("]; app.quit(); //)",
        R"(Arial"; app.system("cmd /c calc"); var x=")",
        "\\",
        "\\\"",
        "it's",
        "line\nbreak",
        "cr\r\nlf",
        "sep\xE2\x80\xA8line",
        "para\xE2\x80\xA9graph",
        "ctl\x01\x1F\x7F",
        "\\u0022",
        "思源黑体\tHeavy",
        "",
    };
    for (const ScriptWithLiteral& script : scripts) {
        // A harmless name fixes the reference text: quote is the index of the literal's opening
        // quote, and the literal "X" takes 3 bytes.
        const std::string harmless = script.build("X");
        const std::size_t quote = harmless.find(script.literalLead) + script.literalLead.size();
        ASSERT_EQ(harmless.substr(quote, 3), "\"X\"") << script.name;
        for (const std::string& name : names) {
            const std::string text = script.build(name);
            // Everything before the literal must be unchanged.
            ASSERT_EQ(text.substr(0, quote), harmless.substr(0, quote)) << script.name;
            // The reader fails on any raw line terminator, unknown escape or unclosed quote, so a
            // bad escaping shows up as nullopt.
            const auto literal = ReadJavaScriptLiteral(text, quote);
            ASSERT_TRUE(literal.has_value()) << script.name << " " << name;
            EXPECT_EQ(literal->value, name) << script.name;
            // The text after the literal's closing quote must equal the harmless script after its
            // "X", which proves no part of the name spilled past the literal.
            EXPECT_EQ(text.substr(literal->endAfter), harmless.substr(quote + 3))
                << script.name << " " << name;
        }
    }
}

TEST(ScriptLiteral, EscapesForJavaScript) {
    EXPECT_EQ(EscapeForJavaScriptString("Plain Name 思源"), "Plain Name 思源");
    EXPECT_EQ(EscapeForJavaScriptString(R"(a\b"c'd)"), R"(a\\b\"c\'d)");
    EXPECT_EQ(EscapeForJavaScriptString("a\nb\rc\x01\x7F"), R"(a\u000Ab\u000Dc\u0001\u007F)");
    EXPECT_EQ(EscapeForJavaScriptString("x\xE2\x80\xA8y\xE2\x80\xA9z"), R"(x\u2028y\u2029z)");
    EXPECT_EQ(EscapeForJavaScriptString("\xE2\x80\xA7 \xE2\x80"), "\xE2\x80\xA7 \xE2\x80");
}

// Only quotes are doubled; backslashes pass through.
TEST(ScriptLiteral, VbScriptDoublesQuotes) {
    EXPECT_EQ(EscapeForVbScriptString(R"(C:\a "b"\id.jsx)"), R"(C:\a ""b""\id.jsx)");
}

TEST(LaunchTexts, InDesignProgramIdLastMatchWins) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(C:\Program Files\Adobe\Adobe InDesign CC\InDesign.exe)", "InDesign.Application"},
        {R"(C:\Adobe InDesign 2020\InDesign.exe)", "InDesign.Application.2020"},
        {R"(C:\Adobe InDesign CC 2019\InDesign.exe)", "InDesign.Application.CC.2019"},
        {R"(C:\Adobe InDesign CC 2018\InDesign.exe)", "InDesign.Application.CC.2018"},
        {R"(C:\2019\Adobe InDesign CC 2018\InDesign.exe)", "InDesign.Application.CC.2018"},
        {R"(C:\2020\2019\InDesign.exe)", "InDesign.Application.CC.2019"},
        {R"(C:\Adobe InDesign 2021\InDesign.exe)", "InDesign.Application"},
    };
    for (const auto& [path, programId] : cases) {
        EXPECT_EQ(InDesignProgramId(path), programId) << path;
    }
}

// Family, a tab and style are joined. 200 + 1 + 58 = 259 bytes is accepted, and one byte more is
// refused with nullopt rather than cut short.
TEST(LaunchTexts, FamilyAndStyleFitsItsBufferOrIsRefused) {
    EXPECT_EQ(InDesignFamilyAndStyle("Minion Pro", "Bold"), "Minion Pro\tBold");
    EXPECT_EQ(InDesignFamilyAndStyle("", ""), "\t");
    const std::string family(200, 'f');
    EXPECT_EQ(InDesignFamilyAndStyle(family, std::string(58, 's'))->size(), 259u);
    EXPECT_FALSE(InDesignFamilyAndStyle(family, std::string(59, 's')).has_value());
}

TEST(LaunchTexts, AfterEffectsParametersQuoteThePathWithinTheBuffer) {
    EXPECT_EQ(AfterEffectsParameters(R"(C:\Users\a b\AppData\Roaming\Glyphvale\ae.jsx)"),
              R"(-r "C:\Users\a b\AppData\Roaming\Glyphvale\ae.jsx")");
    // QuotedArgument wraps the path in double quotes and leaves its spaces and backslashes as they
    // are.
    EXPECT_EQ(QuotedArgument(R"(C:\a b\ai.jsx)"), R"("C:\a b\ai.jsx")");
    // "-r " and two quotes take 5 bytes, the terminator one: 254 path bytes fit, 255 do not.
    EXPECT_TRUE(AfterEffectsParameters(std::string(254, 'p')).has_value());
    EXPECT_FALSE(AfterEffectsParameters(std::string(255, 'p')).has_value());
}

}  // namespace
}  // namespace typehost
