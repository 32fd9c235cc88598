// The font list: one entry per face with its names and file URL, as fontconfig sees the fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {
namespace fs = std::filesystem;

// Returns every piece, empty ones included. Tracing "a||b" with "||": found = 1 gives "a", start
// becomes 3, then found = npos and substr(3, npos - 3) stops at the end, giving "b". Empty text
// yields one empty piece.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto found = text.find(separator, start);
        parts.push_back(text.substr(start, found - start));
        if (found == std::string::npos) {
            return parts;
        }
        start = found + separator.size();
    }
}

// An empty reply becomes no entries rather than the single empty entry that split would produce.
std::vector<std::string> entries() {
    const auto reply = copied(library().getSystemFontFamilies());
    EXPECT_TRUE(reply.has_value());
    return reply->empty() ? std::vector<std::string>{} : split(*reply, "||");
}

// Queries the library on every call, so the answer reflects the activation state at that moment.
bool listed(const std::string& entry) {
    const auto all = entries();
    return std::find(all.begin(), all.end(), entry) != all.end();
}

TEST(FontFamilies, ListsTheSystemFacesWithFiveFields) {
    const auto reply = copied(library().getSystemFontFamilies());
    ASSERT_TRUE(reply);
    // A trailing separator would make split produce an empty last entry, which would then fail the
    // five-field check.
    EXPECT_FALSE(reply->ends_with("||"));
    for (const auto& entry : split(*reply, "||")) {
        // The fields are face name, family, display name, style and file URL, in the order of the
        // expected strings below.
        EXPECT_EQ(split(entry, "|").size(), 5U) << entry;
    }
    EXPECT_TRUE(
        listed("QuollTestSerif-Regular|Quoll Test Serif|Quoll Test Serif Regular|Regular|file://" +
               (systemFonts() / "QuollTestSerif-Regular.ttf").string()))
        << *reply;
    // The family stays English; the display name follows the process's languages (Chinese here).
    EXPECT_TRUE(listed("QuollTestKai-Regular|Quoll Test Kai|澜川测试楷|Regular|file://" +
                       (systemFonts() / "QuollTestKai-Regular.ttf").string()))
        << *reply;
}

TEST(FontFamilies, FreshlyActivatedFacesAreListedUntilDeactivated) {
    const auto& lib = library();
    // The folder name contains a space, so the entries' URLs must carry "%20".
    const fs::path folder =
        syncFolderWith("families 1", {"QuollTestPair.ttc", "QuollTestSans-Bold.ttf"});
    const std::string pairURL = fileURL(folder / "QuollTestPair.ttc");
    const std::string boldURL = fileURL(folder / "QuollTestSans-Bold.ttf");
    ASSERT_NE(pairURL.find("families%201"), std::string::npos);  // URLs are percent-encoded
    const std::string pairRegular =
        "QuollTestPair-Regular|Quoll Test Pair|Quoll Test Pair Regular|Regular|" + pairURL;
    const std::string pairBold =
        "QuollTestPair-Bold|Quoll Test Pair|Quoll Test Pair Bold|Bold|" + pairURL;
    const std::string sansBold =
        "QuollTestSans-Bold|Quoll Test Sans|Quoll Test Sans Bold|Bold|" + boldURL;
    // Not listed before activation, which shows the later checks depend on the loads.
    EXPECT_FALSE(listed(pairRegular));

    // A collection in the process scope gives one entry per face, both with the file's URL.
    TypehostMacString* pair = lib.stringWithUTF8String((folder / "QuollTestPair.ttc").c_str());
    ASSERT_EQ(lib.loadFontByFile(pair, kTypehostMacFontScopeProcess), 0);
    // A session font is listed with the registered file's URL.
    ASSERT_EQ(lib.loadFontByFileToSession((folder / "QuollTestSans-Bold.ttf").c_str()), 0);
    EXPECT_TRUE(listed(pairRegular));
    EXPECT_TRUE(listed(pairBold));
    EXPECT_TRUE(listed(sansBold));

    // After both unloads the freshly activated entries disappear, while the system face is still
    // listed.
    ASSERT_EQ(lib.unloadFontByFile(pair, kTypehostMacFontScopeProcess), 0);
    ASSERT_EQ(lib.unloadFontByFileFromSession((folder / "QuollTestSans-Bold.ttf").c_str()), 0);
    EXPECT_FALSE(listed(pairRegular));
    EXPECT_FALSE(listed(sansBold));
    EXPECT_TRUE(
        listed("QuollTestSerif-Regular|Quoll Test Serif|Quoll Test Serif Regular|Regular|file://" +
               (systemFonts() / "QuollTestSerif-Regular.ttf").string()));
}

}  // namespace
}  // namespace typehostmac::test
