// The sync folder: its path for each user name, its creation, and names that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {
namespace fs = std::filesystem;

struct SyncPathCase {
    const char* userName;
    const char* root;
};

void PrintTo(const SyncPathCase& c, std::ostream* out) {
    *out << c.root;
}

class SyncPath : public testing::TestWithParam<SyncPathCase> {};

TEST_P(SyncPath, IsCreatedWithAllLevelsAndStaysTheSame) {
    const auto& lib = library();
    const fs::path expected = dataHome() / GetParam().root / "CoreSync/plugins/livetype/.r";
    const auto first = copied(lib.getSyncPath(GetParam().userName));
    ASSERT_EQ(first, expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(copied(lib.getSyncPath(GetParam().userName)), first);
    // The string-object twin gives the same path.
    EXPECT_EQ(copied(lib.getSyncPath1(lib.stringWithUTF8String(GetParam().userName))), first);
}

INSTANTIATE_TEST_SUITE_P(UserNames, SyncPath,
                         testing::Values(SyncPathCase{"", "Glyphval"},
                                         SyncPathCase{"alice", "Glyphval-alice"},
                                         SyncPathCase{"with space", "Glyphval-with space"},
                                         SyncPathCase{"澜川", "Glyphval-澜川"},
                                         // not UTF-8: the shared folder, as an empty name
                                         SyncPathCase{"\xFF\xFE", "Glyphval"},
                                         // a host that passes no name at all
                                         SyncPathCase{nullptr, "Glyphval"},
                                         SyncPathCase{"..", "Glyphval-.."}));

TEST(SyncPath, NameWithSlashIsRefusedAndCreatesNothing) {
    const auto& lib = library();
    for (const char* name : {"../../escape", "a/b", "/"}) {
        EXPECT_EQ(copied(lib.getSyncPath(name)), "fail:") << name;
        EXPECT_EQ(lib.getSyncPath1(lib.stringWithUTF8String(name)), nullptr) << name;
        EXPECT_EQ(copied(lib.loadFontsByFilesToSession("a.ttf", name)), "fail:") << name;
        EXPECT_EQ(copied(lib.unloadFontsByFilesFromSession("a.ttf", name)), "fail:") << name;
    }
    EXPECT_FALSE(fs::exists(dataHome() / "escape"));
    EXPECT_FALSE(fs::exists(testRoot() / "escape"));
    EXPECT_FALSE(fs::exists(dataHome() / "Glyphval-a"));
}

TEST(SyncPath, RepliesWithThePathEvenWhenTheFolderCannotBeMade) {
    const auto& lib = library();
    // A file where the user's root folder would go blocks the creation.
    fs::create_directories(dataHome());
    std::ofstream(dataHome() / "Glyphval-blocked") << "file";
    EXPECT_EQ(copied(lib.getSyncPath("blocked")),
              (dataHome() / "Glyphval-blocked/CoreSync/plugins/livetype/.r").string());
}

}  // namespace
}  // namespace typehostmac::test
