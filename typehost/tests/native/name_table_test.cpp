/*
 * Tests ReadNameTable on fonts from the test fonts folder and on fonts made by BuildFont, some
 * with fields patched at FontLayout offsets. Read wraps the bytes in a MemoryByteSource for each
 * call. The well-formed cases check which records are kept, that later ones replace earlier ones
 * and how byte lengths map to UTF-16 units; the MalformedFont cases check that each bad offset,
 * count or cut yields nullopt.
 */
#include "portable/name_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "font_bytes.h"

namespace typehost {
namespace {

using test::BuildFont;
using test::Bytes;
using test::FontLayout;
using test::NameRecordSpec;

std::optional<NameTableTexts> Read(const Bytes& bytes) {
    MemoryByteSource source(bytes);
    return ReadNameTable(source);
}

// A missing file gives empty bytes, so the following ASSERT_TRUE fails instead of the test
// crashing.
Bytes ReadFontFile(const std::string& name) {
    std::ifstream file(std::string(TYPEHOST_TEST_FONTS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(NameTable, ReadsTheGeneratedFontsInTheirLanguages) {
    const auto chinese = Read(ReadFontFile("songti_zh.ttf"));
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->Get(NameLanguage::Chinese, NameKind::Family), u"青松测试");
    // That font has no Chinese full name, so the slot stays empty while the English one is read.
    EXPECT_EQ(chinese->Get(NameLanguage::Chinese, NameKind::FullName), u"");
    EXPECT_EQ(chinese->Get(NameLanguage::English, NameKind::FullName), u"Qingsong Test Regular");

    const auto japanese = Read(ReadFontFile("mincho_ja.ttf"));
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->Get(NameLanguage::Japanese, NameKind::FullName), u"若葉テスト 標準");

    // Several hundred records of other languages come first; the English ones are still found.
    const auto many = Read(ReadFontFile("many_records.ttf"));
    ASSERT_TRUE(many);
    EXPECT_EQ(many->Get(NameLanguage::English, NameKind::PostScriptName),
              u"ManyrecordsTest-Regular");
}

TEST(NameTable, KeepsOnlyWindowsUnicodeNamesOfTheThreeLanguages) {
    // Dropped in turn: a Mac record, a Windows Symbol-encoding record, an unlisted language ID,
    // and a name ID stored under no kind.
    const auto names = Read(BuildFont({
        {.platform = 1, .encoding = 0, .language = 0, .nameId = 1, .text = u"Mac"},
        {.platform = 3, .encoding = 0, .language = 0x0409, .nameId = 1, .text = u"Symbol"},
        {.language = 0x0407, .nameId = 1, .text = u"German"},
        {.language = 0x0409, .nameId = 3, .text = u"Unique id"},
        {.language = 0x0409, .nameId = 2, .text = u"Italic"},
    }));
    ASSERT_TRUE(names);
    for (const auto& language : names->texts) {
        EXPECT_EQ(language[static_cast<std::size_t>(NameKind::Family)], u"");
    }
    EXPECT_EQ(names->Get(NameLanguage::English, NameKind::Subfamily), u"Italic");
}

TEST(NameTable, ALaterRecordReplacesAnEarlierOne) {
    const auto names =
        Read(BuildFont({{.nameId = 6, .text = u"First"}, {.nameId = 6, .text = u"Second"}}));
    ASSERT_TRUE(names);
    // Both records use the default Windows Unicode English fields, so they share one slot and the
    // second wins.
    EXPECT_EQ(names->Get(NameLanguage::English, NameKind::PostScriptName), u"Second");
}

TEST(NameTable, AnOddByteLengthReadsWholeUnitsOnly) {
    FontLayout layout;
    Bytes font = BuildFont({{.nameId = 1, .text = u"Ab"}}, &layout);
    // The record's length field sits 8 bytes in; 3 bytes hold one whole UTF-16 unit and a stray
    // byte, which is dropped.
    test::Set16(font, layout.nameRecords + 8, 3);
    const auto names = Read(font);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->Get(NameLanguage::English, NameKind::Family), u"A");
}

TEST(NameTable, AnEmptyTextNeedsNoReadWhereverItsOffsetPoints) {
    FontLayout layout;
    Bytes font = BuildFont({{.nameId = 2, .text = u""}, {.nameId = 1, .text = u"Family"}}, &layout);
    // The string offset sits 10 bytes into the record; with length 0 nothing is read there, and
    // the next record is still taken.
    test::Set16(font, layout.nameRecords + 10, 0xFFFF);
    const auto names = Read(font);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->Get(NameLanguage::English, NameKind::Subfamily), u"");
    EXPECT_EQ(names->Get(NameLanguage::English, NameKind::Family), u"Family");
}

TEST(NameTable, ATableCountBeyondTheFileStillFindsANameTableBeforeTheEnd) {
    Bytes font = BuildFont({{.nameId = 1, .text = u"Family"}});
    // The table count sits at byte 4; "name" is the second directory entry, so the scan reaches it
    // before running past the file.
    test::Set16(font, 4, 0xFFFF);
    const auto names = Read(font);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->Get(NameLanguage::English, NameKind::Family), u"Family");
}

// Each corruption would make a careless reader read outside the file; all must yield no entry.
struct Corruption {
    const char* what;
    void (*apply)(Bytes& font, const FontLayout& layout);
};

class MalformedFont : public testing::TestWithParam<Corruption> {};

// Two records let a case patch the second record's fields as well as the first.
TEST_P(MalformedFont, YieldsNoEntryWithoutReadingOutsideTheFile) {
    FontLayout layout;
    Bytes font =
        BuildFont({{.nameId = 1, .text = u"Family"}, {.nameId = 6, .text = u"Ps"}}, &layout);
    GetParam().apply(font, layout);
    font.shrink_to_fit();  // ASan sees any read past the end of the file
    EXPECT_FALSE(Read(font)) << GetParam().what;
}

// Offsets patched: table+2 is the record count, table+4 the storage offset, and 10 or 8 bytes into
// a record its string offset or length.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFont,
    testing::Values(
        Corruption{"shorter than the header", [](Bytes& f, const FontLayout&) { f.resize(5); }},
        Corruption{"more tables than the directory holds",
                   [](Bytes& f, const FontLayout&) {
                       // The directory starts at byte 12 with 16-byte entries; the second entry's
                       // tag is replaced, so no entry is "name".
                       test::Set16(f, 4, 0xFFFF);
                       test::Set32(f, 12 + 16, 0x12345678);  // no "name" among the first
                       // 44 bytes keep the header and the two entries, so the oversized count runs
                       // off the end of the file.
                       f.resize(44);
                   }},
        Corruption{"no name table",
                   [](Bytes& f, const FontLayout& l) { f.at(l.nameTableRecord) = 'x'; }},
        Corruption{"table offset past the end",
                   [](Bytes& f, const FontLayout& l) {
                       // Table offset and every read from it lie beyond the file.
                       test::Set32(f, l.nameTableRecord + 8, 0xFFFFFFF0U);
                   }},
        Corruption{"no records",
                   [](Bytes& f, const FontLayout& l) { test::Set16(f, l.nameTable + 2, 0); }},
        Corruption{"more records than the table holds",
                   [](Bytes& f, const FontLayout& l) { test::Set16(f, l.nameTable + 2, 0xFFFF); }},
        Corruption{
            "string offset past the end",
            [](Bytes& f, const FontLayout& l) { test::Set16(f, l.nameRecords + 10, 0xFFFF); }},
        Corruption{
            "string length past the end",
            [](Bytes& f, const FontLayout& l) { test::Set16(f, l.nameRecords + 12 + 8, 0xFFFE); }},
        Corruption{"storage offset past the end",
                   [](Bytes& f, const FontLayout& l) { test::Set16(f, l.nameTable + 4, 0xFFFF); }},
        Corruption{"file cut inside the strings",
                   [](Bytes& f, const FontLayout&) { f.resize(f.size() - 1); }}));

}  // namespace
}  // namespace typehost
