#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/des.h"
#include "core/password_cipher.h"
#include "test_support.h"

namespace qvplayer {
namespace {

using testing::Bytes;
using testing::TempFolder;

struct KnownAnswer {
    std::uint64_t key;
    std::uint64_t plain;
    std::uint64_t cipher;
};

// Published DES known-answer vectors (NIST SP 800-17 tables for FIPS 46-3: variable plaintext,
// variable key, permutation operation and substitution tables) and the classic example block.
constexpr KnownAnswer kKnownAnswers[] = {
    {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},  // "Now is t"
    {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
    {0x0101010101010101, 0x4000000000000000, 0xDD7F121CA5015619},
    {0x0101010101010101, 0x2000000000000000, 0x2E8653104F3834EA},
    {0x0101010101010101, 0x1000000000000000, 0x4BD388FF6CD81D4F},
    {0x0101010101010101, 0x0000000000000001, 0x166B40B44ABA4BD6},
    {0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},
    {0x4001010101010101, 0x0000000000000000, 0x0EEC1487DD8C26D5},
    {0x2001010101010101, 0x0000000000000000, 0x7AD16FFB79C45926},
    {0x1046913489980131, 0x0000000000000000, 0x88D55E54F54C97B4},
    {0x1007103489988020, 0x0000000000000000, 0x0C0CC00C83EA48FD},
    {0x10071034C8980120, 0x0000000000000000, 0x83BC8EF3A6570183},
    {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x690F5B0D9A26939B},
    {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0x7A389D10354BD271},
    {0x07A1133E4A0B2686, 0x0248D43806F67172, 0x868EBB51CAB4599A},
    {0x3849674C2602319E, 0x51454B582DDF440A, 0x7178876E01F19B2A},
    {0x04B915BA43FEB5B6, 0x42FD443059577FA2, 0xAF37FB421F8C4095},
    {0x0113B970FD34F2CE, 0x059B5E0851CF143A, 0x86A560F10EC6D85B},
};

// The eight bytes of a block as UTF-16 units carrying them in their low bytes.
std::u16string BlockAsText(std::uint64_t block) {
    std::u16string text;
    for (int shift = 56; shift >= 0; shift -= 8) {
        text.push_back(static_cast<char16_t>((block >> static_cast<unsigned>(shift)) & 0xFFU));
    }
    return text;
}

std::string Hex(std::uint64_t value) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(value));
    return digits;
}

TEST(DesBlock, MatchesPublishedKnownAnswers) {
    for (const auto& vector : kKnownAnswers) {
        EXPECT_EQ(des::EncryptBlock(vector.plain, des::ScheduleKeys(vector.key)), vector.cipher)
            << "key " << Hex(vector.key) << " plain " << Hex(vector.plain);
    }
}

TEST(DesBlock, ParityBitsOfTheKeyTakeNoPart) {
    const auto& vector = kKnownAnswers[0];
    EXPECT_EQ(des::EncryptBlock(vector.plain, des::ScheduleKeys(vector.key ^ 0x0101010101010101)),
              vector.cipher);
}

TEST(EncryptTextHex, CarriesKnownAnswersThroughTheLowBytesOfTexts) {
    for (const auto& vector : kKnownAnswers) {
        if ((vector.plain & 0xFF) == 0) {
            continue;  // a text may not end with a zero unit
        }
        EXPECT_EQ(EncryptTextHex(BlockAsText(vector.plain), BlockAsText(vector.key)),
                  Hex(vector.cipher));
    }
}

// The bytes the cipher works on: low bytes of the units, zero units up to whole blocks.
Bytes BlockBytes(std::u16string_view text, std::size_t minimum = 0) {
    Bytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    while (bytes.size() < minimum || bytes.size() % 8 != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

// DES-ECB by OpenSSL's command-line tool, a second, independent implementation.
std::string OpenSslDesEcb(const Bytes& data, const Bytes& key) {
    const TempFolder folder;
    testing::WriteFile(folder / "in", data);
    std::string keyHex;
    for (std::size_t i = 0; i < 8; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", key[i]);
        keyHex += digits;
    }
    const std::string command =
        "openssl enc -des-ecb -nopad -provider legacy -provider default -K " + keyHex + " -in '" +
        (folder / "in").string() + "' -out '" + (folder / "out").string() + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "openssl failed: " << command;
        return {};
    }
    std::string hex;
    for (const std::uint8_t byte : testing::ReadFile(folder / "out")) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return hex;
}

TEST(EncryptTextHex, AgreesWithOpenSsl) {
    struct Case {
        std::u16string data;
        std::u16string key;
    };
    const Case cases[] = {
        {u"a", u"Tb4nWq8sLe2zKc"},
        {u"abc", u"Tb4nWq8sLe2zKc"},
        {u"password", u"Tb4nWq8sLe2zKc"},
        {u"password1", u"Tb4nWq8sLe2zKc"},
        {u"Tb4nWq8sLe2zKc", u"Tb4nWq8sLe2zKc"},  // the scrub keystream
        {u"密码是这个吗", u"Tb4nWq8sLe2zKc"},
        {u"emoji \U0001F600 counts as two units", u"k"},
        {u"zero \0 inside", u"key\0with zero"},
        {u"sixteen units!!!", u"abcde"},
        {u"\u00ff\u01fe\u7f7f", u"\u00e9\u4e2d\u0141"},
        {u"x", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptTextHex(c.data, c.key),
                  OpenSslDesEcb(BlockBytes(c.data), BlockBytes(c.key, 8)))
            << std::string(c.data.begin(), c.data.end());
    }
}

TEST(EncryptTextHex, UsesOnlyLowBytesAndTheFirstEightKeyUnits) {
    const std::u16string key = u"Tb4nWq8sLe2zKc";
    const std::string reference = EncryptTextHex(u"Apple", key);
    EXPECT_EQ(EncryptTextHex(u"\u0141pple", key), reference);           // Ł has the low byte of A
    EXPECT_EQ(EncryptTextHex(u"Apple", u"Tb4nWq8sXXXXXX"), reference);  // after the eighth unit
    EXPECT_EQ(EncryptTextHex(u"Apple", u"\u0154b4nWq8s"), reference);   // Ŕ has the low byte of T
    EXPECT_EQ(EncryptTextHex(u"Apple", u"Tb4nWq8r"), reference);  // 's' and 'r' differ in parity
    EXPECT_NE(EncryptTextHex(u"Apple", u"Tb4nWq8t"), reference);
    // A short key is the same key padded with zero units.
    EXPECT_EQ(EncryptTextHex(u"Apple", u"abcde"),
              EncryptTextHex(u"Apple", std::u16string(u"abcde\0\0\0", 8)));
    // Short data is the same data padded with zero units, which may not be written out.
    EXPECT_EQ(EncryptTextHex(u"abc", key), OpenSslDesEcb(BlockBytes(u"abc"), BlockBytes(key, 8)));
}

TEST(EncryptTextHex, GivesSixteenUpperCaseDigitsPerBlock) {
    struct Case {
        std::size_t units;
        std::size_t digits;
    };
    for (const auto [units, digits] : {Case{0, 0}, Case{1, 16}, Case{8, 16}, Case{9, 32},
                                       Case{14, 32}, Case{16, 32}, Case{17, 48}}) {
        const std::string hex = EncryptTextHex(std::u16string(units, u'z'), u"key");
        EXPECT_EQ(hex.size(), digits) << units;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    }
}

TEST(EncryptTextHex, RefusesDataEndingWithAZeroUnit) {
    try {
        (void)EncryptTextHex(std::u16string(u"abc\0", 4), u"key");
        FAIL() << "no error";
    } catch (const CipherError& error) {
        EXPECT_STREQ(error.what(), "Error: the last char is NULL char.");
    }
    EXPECT_THROW((void)EncryptTextHex(std::u16string(1, u'\0'), u"key"), CipherError);
    EXPECT_NO_THROW((void)EncryptTextHex(std::u16string(u"\0abc", 4), u"key"));
    EXPECT_EQ(EncryptTextHex(u"", std::u16string(u"\0", 1)), "");
}

}  // namespace
}  // namespace qvplayer
