// The library's binary interface: its name, version and the exact set of exported symbols.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {

TEST(ExportTable, ExportsExactlyTheHostFunctionsUndecorated) {
    // Twenty-two names in all; comparing sets means an extra export fails just as a missing one
    // does.
    const std::set<std::string> expected = {
        // the sixteen services
        "getSyncPath", "getSyncPath1", "loadFontsByFilesToSession", "loadFontsByFiles",
        "unloadFontsByFilesFromSession", "unloadFontsByFiles", "loadFontByFileToSession",
        "loadFontByFile", "unloadFontByFileFromSession", "unloadFontByFile",
        "getSystemFontFamilies", "getDiskSn", "applyFont", "applyFont0", "checkSIPforAppIdentifier",
        "test",
        // string objects and pools for hosts
        "typehostMacAutoreleasePoolPush", "typehostMacAutoreleasePoolPop",
        "typehostMacStringWithUTF8String", "typehostMacStringUTF8String", "typehostMacStringRetain",
        "typehostMacStringRelease"};
    // With -D and --defined-only, nm lists only the dynamic symbols the library itself defines,
    // and the POSIX format puts the name first on each line; a mangled C++ name would not match.
    std::istringstream lines(commandOutput(std::string("nm -D --defined-only --format=posix ") +
                                           TYPEHOSTMAC_LIBRARY_PATH));
    std::set<std::string> exported;
    for (std::string line; std::getline(lines, line);) {
        // Keeps the text before the first space; a line without a space is kept whole, since find
        // returns npos.
        exported.insert(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(exported, expected);
}

TEST(ExportTable, SonameCarriesMajorVersionOne) {
    const std::string dynamic =
        commandOutput(std::string("readelf -d ") + TYPEHOSTMAC_LIBRARY_PATH);
    EXPECT_NE(dynamic.find("Library soname: [libtypehostmac.so.1]"), std::string::npos) << dynamic;
    // The soname carries only major version 1, while the file name carries the full version.
    EXPECT_TRUE(std::string(TYPEHOSTMAC_LIBRARY_PATH).ends_with("libtypehostmac.so.1.0.0"));
}

TEST(StringObjects, RepliesLiveUntilTheirPoolIsPopped) {
    const auto& lib = library();
    // Two nested pools are pushed, outer first, so popping the outer one must also drain the
    // inner.
    void* outer = lib.poolPush();
    void* inner = lib.poolPush();
    // The getSyncPath1 reply is retained, so it must outlive both pools.
    TypehostMacString* kept = lib.stringRetain(lib.getSyncPath1(lib.stringWithUTF8String("pool")));
    // The same user name through the char* form must give the same path as the string object.
    const char* reply = lib.getSyncPath("pool");
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply), std::string(lib.stringUTF8String(kept)));
    lib.poolPop(outer);  // drains the inner pool too
    lib.poolPop(inner);  // already drained: ignored
    // Popping a null pool must be accepted without effect.
    lib.poolPop(nullptr);
    // Retained beyond the pool: still readable (the sanitizers would flag a freed object).
    EXPECT_TRUE(std::string(lib.stringUTF8String(kept))
                    .ends_with("/Glyphval-pool/CoreSync/plugins/livetype/.r"));
    // Balances the retain above.
    lib.stringRelease(kept);
}

TEST(StringObjects, InvalidUTF8AndNullGiveNil) {
    const auto& lib = library();
    EXPECT_EQ(lib.stringWithUTF8String(nullptr), nullptr);
    EXPECT_EQ(lib.stringWithUTF8String("\xC0\xAF"), nullptr);      // overlong "/"
    EXPECT_EQ(lib.stringWithUTF8String("\xED\xA0\x80"), nullptr);  // surrogate
    EXPECT_EQ(lib.stringWithUTF8String("caf\xC3"), nullptr);       // cut sequence
    EXPECT_EQ(lib.stringUTF8String(nullptr), nullptr);
    // Valid non-ASCII UTF-8 round-trips unchanged.
    EXPECT_EQ(copied(lib.stringWithUTF8String("澜川")), "澜川");
}

}  // namespace
}  // namespace typehostmac::test
