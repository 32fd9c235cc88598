// GetSyncPathAsync under Wine: the folders it makes in the prefix's roaming app-data folder.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>
#include <string>

#include "dll_loader.h"
#include "wine_test_support.h"

namespace typehost::test {
namespace {

namespace fs = std::filesystem;

class SyncFolder : public testing::Test {
protected:
    // Removes every folder whose name starts with Glyphvale, both the shared and the per-user
    // roots, so each test sees the folders created from scratch.
    void SetUp() override {
        appData_ = SpecialFolder(CSIDL_APPDATA);
        for (const auto& entry : fs::directory_iterator(appData_)) {
            if (entry.path().filename().wstring().starts_with(L"Glyphvale")) {
                fs::remove_all(entry.path());
            }
        }
    }

    [[nodiscard]] std::string Call(const char* user) const {
        // Returns the UTF-8 reply: the path on success, "fail:" for a refused name.
        return Dll().Get<SyncPathFn>("GetSyncPathAsync")(user);
    }

    fs::path appData_;
};

TEST_F(SyncFolder, SharedAndPerUserPathsAreCreatedLevelByLevelWithAHiddenLeaf) {
    struct Case {
        const char* user;
        const wchar_t* root;
    };
    // An empty name gives the shared Glyphvale root; a non-empty one gives Glyphvale-<name>.
    for (const Case c : {Case{"", L"Glyphvale"}, Case{"alice", L"Glyphvale-alice"}}) {
        const fs::path expected = appData_ / c.root / L"CoreSync" / L"plugins" / L"livetype" / L"r";
        EXPECT_EQ(Call(c.user), Utf8(expected.wstring())) << c.user;
        // Walks from the leaf up to app data, so each of the five levels must have been made.
        for (fs::path level = expected; level != appData_; level = level.parent_path()) {
            EXPECT_TRUE(fs::is_directory(level)) << Utf8(level.wstring());
        }
        // Set to FILE_ATTRIBUTE_HIDDEN alone; a folder always reports DIRECTORY beside it.
        EXPECT_EQ(GetFileAttributesW(expected.c_str()),
                  DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN});
        // Only the leaf is hidden; its parent keeps plain directory attributes.
        EXPECT_EQ(GetFileAttributesW(expected.parent_path().c_str()),
                  DWORD{FILE_ATTRIBUTE_DIRECTORY});
    }
}

TEST_F(SyncFolder, ASecondCallChangesNothing) {
    const std::string first = Call("bob");
    const fs::path leaf =
        appData_ / L"Glyphvale-bob" / L"CoreSync" / L"plugins" / L"livetype" / L"r";
    // A user made the leaf visible and left a file in it; both stay as they are.
    ASSERT_TRUE(SetFileAttributesW(leaf.c_str(), FILE_ATTRIBUTE_NORMAL));
    WriteFileBytes(leaf / L"a.ttf", "font");
    // The second call returns the same path, does not hide the leaf again and leaves its content
    // alone.
    EXPECT_EQ(Call("bob"), first);
    EXPECT_EQ(GetFileAttributesW(leaf.c_str()), DWORD{FILE_ATTRIBUTE_DIRECTORY});
    EXPECT_EQ(ReadFileBytes(leaf / L"a.ttf"), "font");
}

TEST_F(SyncFolder, AFileStandingAtThePathIsReturnedUntouched) {
    const fs::path leaf =
        appData_ / L"Glyphvale-carol" / L"CoreSync" / L"plugins" / L"livetype" / L"r";
    // WriteFileBytes makes the four levels above the leaf, then puts a file where the leaf folder
    // belongs.
    WriteFileBytes(leaf, "not a folder");
    // The path still comes back, and the file is neither replaced nor turned into a folder.
    EXPECT_EQ(Call("carol"), Utf8(leaf.wstring()));
    EXPECT_TRUE(fs::is_regular_file(leaf));
}

TEST_F(SyncFolder, TheUserNameIsReadInTheAnsiCodePage) {
    // 0xE9 is e-acute in code page 1252; the reply carries it in UTF-8.
    const std::string path = Call("caf\xe9");
    EXPECT_NE(path.find("\\Glyphvale-caf\xc3\xa9\\CoreSync"), std::string::npos) << path;
    // On disk the root's name holds U+00E9, not the raw byte.
    EXPECT_TRUE(fs::is_directory(appData_ / L"Glyphvale-caf\u00e9"));
}

TEST_F(SyncFolder, NamesThatLeaveTheFolderOrOverflowMaxPathAreRefusedAndCreateNothing) {
    // A name of MAX_PATH characters is already too long by itself once it is joined under app
    // data.
    const std::string tooLong(MAX_PATH, 'n');
    for (const std::string& user :
         {std::string("..\\..\\evil"), std::string("a/b"), std::string("x\\"), tooLong}) {
        EXPECT_EQ(Call(user.c_str()), "fail:") << user;
    }
    // No refused name leaves any Glyphvale folder behind in app data.
    for (const auto& entry : fs::directory_iterator(appData_)) {
        EXPECT_FALSE(entry.path().filename().wstring().starts_with(L"Glyphvale"))
            << Utf8(entry.path().wstring());
    }
    EXPECT_FALSE(fs::exists(appData_.parent_path() / L"evil"));
}

}  // namespace
}  // namespace typehost::test
