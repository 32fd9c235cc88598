/*
 * Checks ReadFixedKey against a settings file that each case rewrites in one temporary folder. It
 * covers spacing, CR LF lines, quoting, backslash escapes, a leading @@, non-ASCII text and an
 * empty value. It also covers the inputs that give kDefaultFixedKey: another group, another name,
 * a comma list, an empty file and a missing file.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/fixed_key.h"
#include "test_support.h"

namespace qvplayer {
namespace {

TEST(ReadFixedKey, ReadsTheGeneralGroupOfTheSettingsFile) {
    const testing::TempFolder folder;
    const auto file = folder / "qvplayer.conf";
    struct Case {
        const char* content;
        std::u16string key;
    };
    // The expected keys are UTF-16 texts. In the escaped case, \x4e2d becomes one unit and \x1
    // becomes U+0001.
    const Case cases[] = {
        {"[General]\nFixedKey=abc\n", u"abc"},
        {"[General]\r\nHomePageAddress=www.example.com\r\nFixedKey = spaced out \r\n",
         u"spaced out"},
        {"[General]\nFixedKey=\"with;semicolon, and comma\"\n", u"with;semicolon, and comma"},
        {"[General]\nFixedKey=\\\"q\\\\b\\t\\x4e2d\\x1\n", u"\"q\\b\t\u4e2d\u0001"},
        {"[General]\nFixedKey=密钥key\n", u"密钥key"},
        {"[General]\nFixedKey=@@at\n", u"@at"},
        {"[General]\nFixedKey=\n", u""},
        {"[Other]\nFixedKey=ignored\n", std::u16string(kDefaultFixedKey)},
        {"[General]\nFixedKeyX=ignored\n", std::u16string(kDefaultFixedKey)},
        {"[General]\nFixedKey=a,b\n", std::u16string(kDefaultFixedKey)},  // a list, not a text
        {"", std::u16string(kDefaultFixedKey)},
    };
    for (const auto& c : cases) {
        testing::WriteFile(file, c.content);
        EXPECT_EQ(ReadFixedKey(file), c.key) << c.content;
    }
    EXPECT_EQ(ReadFixedKey(folder / "missing.conf"), kDefaultFixedKey);
}

}  // namespace
}  // namespace qvplayer
