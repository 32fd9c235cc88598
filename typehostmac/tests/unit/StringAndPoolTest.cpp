// String objects and autorelease pools: validity, lifetimes and per-thread pools.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/AutoreleasePool.h"
#include "platform/String.h"

namespace typehostmac::platform {
namespace {

TEST(UTF8, AcceptsWellFormedAndRejectsMalformedText) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},                  // é
        {"\xE6\xBE\x9C\xE5\xB7\x9D", true},  // 澜川
        {"\xF0\x9F\x98\x80", true},          // emoji, four bytes
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
        {"\x80", false},                     // lone continuation byte
        {"\xC0\xAF", false},                 // overlong "/"
        {"\xE0\x80\xAF", false},             // overlong, three bytes
        {"\xED\xA0\x80", false},             // surrogate half
        {"\xF4\x90\x80\x80", false},         // past U+10FFFF
        {"\xE6\xBE", false},                 // cut sequence
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUTF8(c.text), c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(String::withUTF8(c.text).isNil(), !c.valid);
    }
    EXPECT_TRUE(String::withUTF8(std::string("a\0b", 3)).isNil());
    EXPECT_TRUE(String::withUTF8String(nullptr).isNil());
}

TEST(AutoreleasePool, KeepsObjectsUntilDrainedAndNestedPopsDrainInnerPools) {
    TypehostMacString* outerObject = nullptr;
    {
        void* outer = autoreleasePoolPush();
        outerObject = String::withUTF8("outer").autorelease();
        void* inner = autoreleasePoolPush();
        TypehostMacString* innerObject = String::withUTF8("inner").autorelease();
        // Keep one reference so the object can be watched after its pool drains.
        retainObject(innerObject);
        autoreleasePoolPop(outer);
        autoreleasePoolPop(inner);  // already drained with the outer pool: ignored
        const String watched = String::retained(innerObject);
        releaseObject(innerObject);
        EXPECT_EQ(watched.view(), "inner");
    }
    EXPECT_NE(outerObject, nullptr);
}

TEST(AutoreleasePool, TokenOfAnotherThreadDrainsNothing) {
    void* mine = autoreleasePoolPush();
    const char* reply = autoreleasedUTF8("still here");
    std::thread([mine] { autoreleasePoolPop(mine); }).join();
    EXPECT_STREQ(reply, "still here");
    autoreleasePoolPop(mine);
}

TEST(AutoreleasePool, ThreadWithoutPoolKeepsRepliesUntilItEnds) {
    std::string seen;
    std::thread([&seen] {
        const char* first = autoreleasedUTF8("first");
        const char* second = autoreleasedUTF8("second");
        seen = std::string(first) + "," + second;
    }).join();  // the leak checker of the asan build sees whether the exit released them
    EXPECT_EQ(seen, "first,second");
}

TEST(String, CopiesShareAndMovesTransferTheObject) {
    String a = String::withUTF8("text");
    String b = a;
    EXPECT_EQ(a.get(), b.get());
    String c = std::move(a);
    EXPECT_TRUE(a.isNil());  // NOLINT(bugprone-use-after-move): moved-from handles are nil
    EXPECT_EQ(c.view(), "text");
    b = String();
    EXPECT_EQ(c.view(), "text");
    EXPECT_EQ(String().utf8String(), nullptr);
    EXPECT_EQ(String().view(), "");
}

}  // namespace
}  // namespace typehostmac::platform
