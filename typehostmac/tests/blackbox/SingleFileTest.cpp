// Activation of single files by full path, with every status code.
#include <gtest/gtest.h>

#include <filesystem>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {
namespace fs = std::filesystem;

// The status codes these tests expect; the names follow how each code is used below.
constexpr std::int32_t kDone = 0;
constexpr std::int32_t kRefused = 1001;
constexpr std::int32_t kAlreadyOrNot = 1002;
constexpr std::int32_t kOtherScope = 1004;

TEST(SingleFile, SessionLoadAndUnloadCodes) {
    const auto& lib = library();
    const std::string path =
        (syncFolderWith("single", {"QuollTestSans-Regular.ttf"}) / "QuollTestSans-Regular.ttf");
    // Unloading a file that was never loaded gives 1002.
    EXPECT_EQ(lib.unloadFontByFileFromSession(path.c_str()), kAlreadyOrNot);
    EXPECT_EQ(lib.loadFontByFileToSession(path.c_str()), kDone);
    // Loading the same file again gives 1002 rather than a second registration.
    EXPECT_EQ(lib.loadFontByFileToSession(path.c_str()), kAlreadyOrNot);
    // The same file named another way is the same registration.
    EXPECT_EQ(lib.loadFontByFileToSession(
                  (fs::path(path).parent_path() / "./QuollTestSans-Regular.ttf").c_str()),
              kAlreadyOrNot);
    EXPECT_EQ(lib.unloadFontByFileFromSession(path.c_str()), kDone);
    EXPECT_EQ(lib.unloadFontByFileFromSession(path.c_str()), kAlreadyOrNot);
}

TEST(SingleFile, ScopesDoNotMix) {
    const auto& lib = library();
    const fs::path folder =
        syncFolderWith("scopes", {"QuollTestSans-Regular.ttf", "QuollTestSans-Bold.ttf"});
    TypehostMacString* regular =
        lib.stringWithUTF8String((folder / "QuollTestSans-Regular.ttf").c_str());
    TypehostMacString* bold = lib.stringWithUTF8String((folder / "QuollTestSans-Bold.ttf").c_str());

    // A file loaded in the process scope answers 1002 to a session load, because it is already
    // registered, and 1004 to an unload from any other scope.
    EXPECT_EQ(lib.loadFontByFile(regular, kTypehostMacFontScopeProcess), kDone);
    EXPECT_EQ(lib.loadFontByFileToSession(lib.stringUTF8String(regular)), kAlreadyOrNot);
    EXPECT_EQ(lib.unloadFontByFileFromSession(lib.stringUTF8String(regular)), kOtherScope);
    EXPECT_EQ(lib.unloadFontByFile(regular, kTypehostMacFontScopePersistent), kOtherScope);
    EXPECT_EQ(lib.unloadFontByFile(regular, kTypehostMacFontScopeProcess), kDone);

    // The same rule holds from the persistent scope: 1002 for a second load in another scope, 1004
    // for an unload from the wrong one.
    EXPECT_EQ(lib.loadFontByFile(bold, kTypehostMacFontScopePersistent), kDone);
    EXPECT_EQ(lib.loadFontByFile(bold, kTypehostMacFontScopeProcess), kAlreadyOrNot);
    EXPECT_EQ(lib.unloadFontByFile(bold, kTypehostMacFontScopeProcess), kOtherScope);
    EXPECT_EQ(lib.unloadFontByFile(bold, kTypehostMacFontScopePersistent), kDone);
}

TEST(SingleFile, FilesThatCannotBeRegisteredAreRefused) {
    const auto& lib = library();
    const fs::path folder =
        syncFolderWith("refused", {"not-a-font.ttf", "truncated.ttf", "QuollTestSans-Regular.ttf"});
    // A non-font, a truncated font, a missing file and a folder are all refused with 1001; since
    // nothing was registered, unloading each gives 1002.
    for (const fs::path& path :
         {folder / "not-a-font.ttf", folder / "truncated.ttf", folder / "missing.ttf", folder}) {
        EXPECT_EQ(lib.loadFontByFileToSession(path.c_str()), kRefused) << path;
        EXPECT_EQ(lib.unloadFontByFileFromSession(path.c_str()), kAlreadyOrNot) << path;
    }
    const std::string font = folder / "QuollTestSans-Regular.ttf";
    // A valid font is still refused when the scope is 0, 4 or all bits set.
    for (const std::uint32_t scope : {0U, 4U, 0xFFFFFFFFU}) {
        EXPECT_EQ(lib.loadFontByFile(lib.stringWithUTF8String(font.c_str()), scope), kRefused)
            << scope;
    }
    // No path at all: the empty text, which names no font file.
    EXPECT_EQ(lib.loadFontByFileToSession(nullptr), kRefused);
    EXPECT_EQ(lib.unloadFontByFileFromSession(nullptr), kAlreadyOrNot);
    // A null string object is refused in the same way as a null path.
    EXPECT_EQ(lib.loadFontByFile(nullptr, kTypehostMacFontScopeSession), kRefused);
}

}  // namespace
}  // namespace typehostmac::test
