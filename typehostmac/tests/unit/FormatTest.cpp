// Formats with the object placeholder, as the replies and log lines use them.
#include <gtest/gtest.h>

#include <optional>

#include "platform/Format.h"

namespace typehostmac::platform {
namespace {

TEST(Format, FillsPlaceholdersInOrder) {
    EXPECT_EQ(stringWithFormat("%@|%@|%@|%@|%@", "a", String(), std::optional<std::string>(),
                               String::withUTF8("d"), std::string("e")),
              "a|(null)|(null)|d|e");
    EXPECT_EQ(stringWithFormat("Regist Fonts Failed: %d||%@||%ld||%@", 3, "u", 103L, "dom"),
              "Regist Fonts Failed: 3||u||103||dom");
    EXPECT_EQ(stringWithFormat("fail:%@", "|1|3"), "fail:|1|3");
    EXPECT_EQ(stringWithFormat("|%d", std::size_t{12}), "|12");
    EXPECT_EQ(stringWithFormat("100%% %@", "sure"), "100% sure");
    // Arguments are never read as formats, and a missing one prints as nil.
    EXPECT_EQ(stringWithFormat("%@ %@", "%d%@"), "%d%@ (null)");
    EXPECT_EQ(stringWithFormat("%q stays"), "%q stays");
    EXPECT_EQ(stringWithFormat("%@/CoreSync/plugins/livetype/.r", "Glyphval-a"),
              "Glyphval-a/CoreSync/plugins/livetype/.r");
}

}  // namespace
}  // namespace typehostmac::platform
