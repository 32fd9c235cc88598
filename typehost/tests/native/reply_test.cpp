#include "portable/reply.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace typehost {
namespace {

TEST(HeapReply, CopiesTheTextIntoABlockOfItsLengthPlusOne) {
    std::string text = "fail:|0|3";
    const char* reply = HeapReply(text);
    text.assign("overwritten");  // the reply does not share storage with its source
    EXPECT_STREQ(reply, "fail:|0|3");
    EXPECT_EQ(std::strlen(reply), 9U);
    std::free(const_cast<char*>(reply));  // a host never does; the test frees what it checked
}

TEST(HeapReply, EmptyTextGivesATerminatedEmptyBlock) {
    const char* reply = HeapReply("");
    EXPECT_STREQ(reply, "");
    EXPECT_NE(reply, kEmptyReply);
    std::free(const_cast<char*>(reply));
}

}  // namespace
}  // namespace typehost
