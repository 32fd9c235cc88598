/*
 * Tests the keystream layer in four parts. BuildKeystream must be the ASCII of EncryptTextHex's
 * hex digits. XorWithKeystream, whether called once or fed through KeystreamXor in pieces, must
 * equal a plain repeating XOR. Both must report progress at exactly the indexes and values of a
 * byte-by-byte reference loop. ProgressTextFormatter and LocaleDecimalSeparator must reproduce
 * printf's two-decimal text with the locale's separator. RecordingSink keeps every Progress call
 * so that whole report lists can be compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/keystream.h"
#include "core/password_cipher.h"
#include "test_support.h"

namespace qvplayer {
namespace {

using testing::Bytes;

// The defaulted equality compares the doubles exactly, so the code under test must compute the
// very same quotient, not merely a close one.
struct Report {
    double value;
    std::string text;
    bool operator==(const Report&) const = default;
};

class RecordingSink final : public ProgressSink {
public:
    void Progress(double value, std::string_view text) override {
        reports.push_back({value, std::string(text)});
    }
    std::vector<Report> reports;
};

// The reference text is the prefix, then the value with two decimals as printf rounds it, then a
// percent sign. For example, 99.9 gives 完成99.90%.
std::string PrintfText(double value) {
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", value);
    return std::string("完成") + number + "%";
}

// The loop written byte by byte with 32-bit-free integer arithmetic, as the reference.
std::vector<Report> ReferenceReports(std::uint64_t size) {
    std::vector<Report> reports;
    for (std::uint64_t i = 0; i < size; ++i) {
        // A report falls at indexes 0, 999, 1998 and so on. The divisor is size/100 rounded up:
        // for 1000 bytes it is 999/100+1 = 10, so index 999 gives 99.9. For size 0 the loop never
        // runs, so size-1 is never evaluated.
        if (i % 999 == 0) {
            const double value = static_cast<double>(i) / static_cast<double>((size - 1) / 100 + 1);
            reports.push_back({value, PrintfText(value)});
        }
    }
    return reports;
}

TEST(BuildKeystream, IsTheAsciiOfTheHexCipher) {
    const Keystream keystream = BuildKeystream(u"password", u"Tb4nWq8sLe2zKc");
    const std::string hex = EncryptTextHex(u"password", u"Tb4nWq8sLe2zKc");
    EXPECT_EQ(std::string(keystream.begin(), keystream.end()), hex);
    EXPECT_EQ(hex, "7D8853D8E0729FE9");  // fixes the .qv format of existing files
    // Eight units fill one DES block, giving 16 hex digits. A ninth unit starts a second block,
    // giving 32.
    EXPECT_EQ(BuildKeystream(u"12345678", u"k").size(), 16U);
    EXPECT_EQ(BuildKeystream(u"123456789", u"k").size(), 32U);
}

TEST(XorWithKeystream, MatchesTheByteByByteLoopAndItsReports) {
    const std::size_t sizes[] = {0, 1, 100, 101, 998, 999, 1000, 1998, 1999, 2000, 4096, 100001};
    // The keystream periods are one, two and three blocks. The sizes sit on and beside multiples
    // of 999 to catch off-by-one report boundaries, and size 0 covers the empty case.
    for (const std::size_t period : {16U, 32U, 48U}) {
        const Bytes keystream = testing::RandomBytes(period, 7);
        for (const std::size_t size : sizes) {
            const Bytes source = testing::RandomBytes(size, static_cast<unsigned>(size));
            Bytes bytes = source;
            RecordingSink sink;
            XorWithKeystream(bytes, keystream, sink);
            EXPECT_EQ(bytes, testing::XorReference(source, keystream)) << size << "/" << period;
            EXPECT_EQ(sink.reports, ReferenceReports(size)) << size;
            // The same keystream applied again restores the bytes.
            XorWithKeystream(bytes, keystream, sink);
            EXPECT_EQ(bytes, source);
        }
    }
}

TEST(KeystreamXor, GivesInPiecesWhatOneCallGivesOverTheWhole) {
    const Keystream keystream = BuildKeystream(u"123456789", u"key");
    const Bytes source = testing::RandomBytes(20000, 9);
    // Piece sizes below, at and beside 999 check that the keystream position and the next report
    // index both carry over from one Apply call to the next.
    for (const std::size_t pieceSize : {1U, 7U, 998U, 999U, 1000U, 4096U, 20000U}) {
        Bytes bytes = source;
        RecordingSink sink;
        // The total size is given up front because the progress divisor depends on the whole
        // length, not on the piece being processed.
        KeystreamXor transform(keystream, bytes.size(), sink);
        for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
            transform.Apply(std::span(bytes).subspan(at, std::min(pieceSize, bytes.size() - at)));
        }
        EXPECT_EQ(bytes, testing::XorReference(source, keystream)) << pieceSize;
        EXPECT_EQ(sink.reports, ReferenceReports(bytes.size())) << pieceSize;
    }
}

TEST(XorWithKeystream, ReportsAThousandBytesTwice) {
    Bytes bytes(1000);
    RecordingSink sink;
    XorWithKeystream(bytes, BuildKeystream(u"pw", u"key"), sink);
    // Only indexes 0 and 999 report. The divisor is 999/100+1 = 10, giving 0.0 and 99.9.
    const std::vector<Report> expected = {{0.0, "完成0.00%"}, {99.9, "完成99.90%"}};
    EXPECT_EQ(sink.reports, expected);
}

TEST(XorWithKeystream, PatternRepeatsWithTheKeystreamPeriod) {
    for (const auto& password : {std::u16string(u"12345678"), std::u16string(u"123456789")}) {
        const Keystream keystream = BuildKeystream(password, u"Tb4nWq8sLe2zKc");
        Bytes bytes(4 * keystream.size());
        ProgressSink silent;
        XorWithKeystream(bytes, keystream, silent);
        // Zero bytes XORed with the keystream give the keystream itself, repeated every
        // keystream.size() bytes.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], keystream[i % keystream.size()]) << i;
        }
    }
}

TEST(XorWithKeystream, RefusesAnEmptyKeystreamOnlyWhenThereAreBytes) {
    ProgressSink silent;
    Bytes none;
    // An empty keystream is accepted as long as there is nothing to transform.
    EXPECT_NO_THROW(XorWithKeystream(none, {}, silent));
    Bytes some(3);
    EXPECT_THROW(XorWithKeystream(some, {}, silent), std::invalid_argument);
}

TEST(ProgressTextFormatter, RoundsLikePrintfWithTheGivenSeparator) {
    ProgressTextFormatter point(".");
    ProgressTextFormatter comma(",");
    ProgressTextFormatter wide("٫");  // Arabic decimal separator, two bytes in UTF-8
    // Ties of the decimal text and values just beside them.
    const double values[] = {0.0,  0.005,  0.015, 0.125, 0.375,  1.005,  2.675,
                             99.9, 99.995, 100.0, 49.5,  12.345, 1e-300, 123456.789};
    // Ties such as 0.005 and 2.675 check that Format rounds the stored binary double as printf
    // does, not the decimal text as written.
    for (const double value : values) {
        const std::string expected = PrintfText(value);
        EXPECT_EQ(point.Format(value), expected);
        std::string withComma = expected;
        withComma[withComma.find('.')] = ',';
        EXPECT_EQ(comma.Format(value), withComma);
        // The expected text is the same digits with the separator swapped in, including one that
        // takes two bytes.
        EXPECT_EQ(wide.Format(value), withComma.replace(withComma.find(','), 1, "٫"));
    }
    // Every report of files of several sizes (the first 200000 reports of the larger ones).
    for (const std::uint64_t size :
         {1000ULL, 123457ULL, 99999999ULL, 1ULL << 31U, (1ULL << 32U) + 7, 1ULL << 40U}) {
        // This is the same divisor the reference uses, here for sizes past 32 bits. The loop is
        // capped at 200000 reports per size to keep it bounded.
        const auto divisor = static_cast<double>((size - 1) / 100 + 1);
        for (std::uint64_t i = 0; i < size && i < 999ULL * 200000; i += 999) {
            const double value = static_cast<double>(i) / divisor;
            ASSERT_EQ(point.Format(value), PrintfText(value)) << i << "/" << size;
        }
    }
}

// A German locale compiled into a temporary folder and found through LOCPATH gives a comma. C and
// an unknown locale give the point. Both variables are removed at the end so that later tests see
// the usual environment.
TEST(LocaleDecimalSeparator, FollowsTheEnvironmentsLocale) {
    const testing::TempFolder locales;
    ASSERT_TRUE(testing::CompileGermanLocale(locales.path()));
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(LocaleDecimalSeparator(), ",");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(LocaleDecimalSeparator(), ".");
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // no such locale: the point
    EXPECT_EQ(LocaleDecimalSeparator(), ".");
    ::unsetenv("LC_ALL");
    ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace qvplayer
