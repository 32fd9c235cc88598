/*
 * Table-driven tests of small text helpers: splitting on a separator, cutting out text between two
 * markers, lossy UTF-8 decoding, converting to and from the locale's encoding, and splitting a URL
 * into scheme, host, port and target.
 */
#include "support/qorstr.h"
#include "support/ansi_text.h"
#include "support/post_address.h"
#include "support/utf8_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qvplayer::support {
namespace {

TEST(Qorstr, SplitstrAndPiececount) {
    struct Case {
        std::string text;
        char32_t sep;
        Fqorfenjiestr pieces;
        int count;
    };
    // Empty text gives no pieces but still a count of 1. A separator at the very end adds an empty
    // last piece. The separator may be a multi-byte character, given as char32_t.
    const Case cases[] = {
        {"", U';', {}, 1},
        {"abc", U';', {"abc"}, 1},
        {";a;;", U';', {"", "a", "", ""}, 4},
        {"a=1; b=2", U';', {"a=1", " b=2"}, 2},
        {"甲，乙，", U'，', {"甲", "乙", ""}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitstr(c.text, c.sep), c.pieces) << c.text;
        EXPECT_EQ(piececount(c.text, c.sep), c.count) << c.text;
    }
}

TEST(Qorstr, Betweenstr) {
    struct Case {
        std::string text, start, end, between, rest;
    };
    // The result depends on which markers are found. With no start marker, rest is the whole text.
    // With a start but no end marker, between is empty and rest is everything after the start.
    // Only the first pair is used, and rest begins after the end marker.
    const Case cases[] = {
        {"xStart:ab\rcd", "Start:", "\r", "ab", "cd"},
        {"no mark here", "Start:", "\r", "", "no mark here"},
        {"xStart:ab cd", "Start:", "\r", "", "ab cd"},
        {"a[1]b[2]", "[", "]", "1", "b[2]"},
    };
    for (const auto& c : cases) {
        const auto result = betweenstr(c.text, c.start, c.end);
        EXPECT_EQ(result.between, c.between) << c.text;
        EXPECT_EQ(result.rest, c.rest) << c.text;
    }
}

TEST(Utf8Text, IllFormedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8Lossy("caf\xC3\xA9 播放"), "caf\xC3\xA9 播放");
    // Each bad byte becomes U+FFFD, the three bytes EF BF BD, and the bytes around it are kept.
    EXPECT_EQ(DecodeUtf8Lossy("a\xFF"
                              "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(DecodeUtf8Lossy("\xC3"), "\xEF\xBF\xBD");                       // cut short
    EXPECT_EQ(DecodeUtf8Lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");       // overlong
    EXPECT_EQ(DecodeUtf8Lossy("\xED\xA0\x80").substr(0, 3), "\xEF\xBF\xBD");  // surrogate
}

TEST(AnsiText, CLocaleKeepsAsciiAndMarksTheRest) {
    // LC_ALL is saved and restored afterwards, so the locale change does not leak into other
    // tests.
    const char* saved = std::getenv("LC_ALL");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("LC_ALL", "C", 1);
    // In the C locale, each non-ASCII character becomes one '?'. Here the two bytes C3 A9 give a
    // single '?'.
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9!"), "caf?!");
    // The byte E9 maps to U+FFFD.
    EXPECT_EQ(AnsiToUtf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9"), "caf\xC3\xA9");
    if (previous) {
        ::setenv("LC_ALL", previous->c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

TEST(PostAddress, SplitsTargetPortAndScheme) {
    struct Case {
        std::string url;
        bool secure;
        std::string host;
        std::uint16_t port;
        std::string target;
    };
    // The cases show these rules. The scheme ignores case. The default ports are 80 and 443. The
    // fragment is dropped, but a second '?' in the query stays. User info is dropped. A bare query
    // gets the path "/". IPv6 brackets stay in host.
    const Case cases[] = {
        {"http://h/p/a.asp?x=1", false, "h", 80, "/p/a.asp?x=1"},
        {"https://h/p", true, "h", 443, "/p"},
        {"HTTPS://h:8443", true, "h", 8443, "/"},
        {"http://h:8080/p?x=1&y=?2#top", false, "h", 8080, "/p?x=1&y=?2"},
        {"http://user:pw@h:81/p", false, "h", 81, "/p"},
        {"http://h?q", false, "h", 80, "/?q"},
        {"http://[::1]:8000/v6", false, "[::1]", 8000, "/v6"},
    };
    for (const auto& c : cases) {
        const auto address = SplitPostAddress(c.url);
        ASSERT_TRUE(address) << c.url;
        EXPECT_EQ(address->secure, c.secure) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
    }
    // These are rejected: a URL with no scheme, an empty host, a port above 65535, and a port that
    // is not a number.
    for (const char* bad : {"no-scheme/p", "http:///p", "http://h:99999/", "http://h:x/"}) {
        EXPECT_FALSE(SplitPostAddress(bad)) << bad;
    }
}

}  // namespace
}  // namespace qvplayer::support
