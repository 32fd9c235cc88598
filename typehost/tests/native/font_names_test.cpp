/*
 * Tests the portable font-naming helpers against fixed expectations: which paths count as
 * candidate fonts, whether a file's per-language ANSI families pass the face filter, how chosen
 * names fall back from one language to another, and how an entry is appended to a reply. The slots
 * are filled as the tests show, with Chinese names in slot 0, Japanese in 1 and English in 2.
 */
#include "portable/font_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace typehost {
namespace {

// The extension alone decides, whatever its case: ".otf" with no stem passes, while ".ttc", a
// trailing ".bak" or "ttf" with no dot fail.
TEST(CandidatePath, AcceptsTtfAndOtfInAnyCaseOnly) {
    for (const char* path : {"C:\\Windows\\Fonts\\arial.ttf", "x.TTF", "x.Otf", ".otf"}) {
        EXPECT_TRUE(IsCandidateFontPath(path)) << path;
    }
    for (const char* path : {"simsun.ttc", "x.fon", "ttf", "x.ttf.bak", "", "xttf"}) {
        EXPECT_FALSE(IsCandidateFontPath(path)) << path;
    }
}

// Fills only the two family fields, so every other name of the language stays empty.
LanguageNames Family(const std::string& utf8, const std::string& ansi) {
    LanguageNames names;
    names.familyUtf8 = utf8;
    names.familyAnsi = ansi;
    return names;
}

TEST(FaceGate, AFaceAnywhereInAnyLanguagesAnsiFamilyAdmitsTheFile) {
    FontNameSlots names;
    names.at(2) = Family("Arial Narrow", "Arial Narrow");
    EXPECT_TRUE(PassesFaceGate(names, {"Tahoma", "Arial"}));  // a prefix face admits the longer
    // The reverse order does not match, and an empty face list admits no file.
    EXPECT_FALSE(PassesFaceGate(names, {"Tahoma", "Narrow Arial"}));
    EXPECT_FALSE(PassesFaceGate(names, {}));

    FontNameSlots chinese;
    chinese.at(0) = Family("宋体", "\xcb\xce\xcc\xe5");  // ANSI (GBK) bytes of the family
    // The gate compares ANSI family bytes, so a Latin face that no slot holds as its ANSI family
    // is refused.
    EXPECT_TRUE(PassesFaceGate(chinese, {"\xcb\xce\xcc\xe5"}));
    EXPECT_FALSE(PassesFaceGate(chinese, {"SimSun"}));
}

TEST(ChooseNames, FamilyLanguageAndFallbackOrders) {
    FontNameSlots names;
    // Fields run family (UTF-8), family (ANSI), subfamily, full name, PostScript name.
    names.at(2) = {"Song", "Song", "Regular", "Song Regular", "Song-Regular"};
    EXPECT_EQ(ChooseNames(names).family, "Song");
    EXPECT_EQ(ChooseNames(names).fullName, "Song Regular");

    // Chinese family; the missing Chinese full name falls back to English before Japanese.
    names.at(0) = {"宋", "?", "常规", "", "SongZh"};
    names.at(1) = {"ソン", "?", "標準", "ソン 標準", "SongJa"};
    ChosenNames chosen = ChooseNames(names);
    EXPECT_EQ(chosen.family, "宋");
    EXPECT_EQ(chosen.fullName, "Song Regular");
    EXPECT_EQ(chosen.postScriptName, "SongZh");
    EXPECT_EQ(chosen.subfamily, "常规");

    // Japanese family: Japanese, then Chinese, then English.
    names.at(0) = {"", "", "", "宋 全名", ""};
    names.at(1).fullName.clear();
    chosen = ChooseNames(names);
    EXPECT_EQ(chosen.family, "ソン");
    EXPECT_EQ(chosen.fullName, "宋 全名");
    EXPECT_EQ(chosen.postScriptName, "SongJa");

    // No names in any language yields an empty family rather than a failure.
    EXPECT_EQ(ChooseNames(FontNameSlots{}).family, "");
}

TEST(FontEntry, FiveFieldsEachEndedBySeparators) {
    std::string reply;
    AppendFontEntry(reply, {"Ps-Regular", "Family", "Family Regular", "Regular"}, "C:\\f\\a.ttf");
    // Each entry is four names each closed by '|', then the path and "||", so an all-empty entry
    // still writes every separator.
    AppendFontEntry(reply, {"", "", "", ""}, "b.otf");
    EXPECT_EQ(reply, "Ps-Regular|Family|Family Regular|Regular|C:\\f\\a.ttf||||||b.otf||");
}

}  // namespace
}  // namespace typehost
