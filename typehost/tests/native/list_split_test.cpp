/*
 * Tests InPlaceTokenizer, which walks a caller's NUL-terminated buffer and yields '|'-separated
 * tokens by writing NULs into that buffer, skipping empty tokens. The parameterized cases compare
 * both the tokens and the buffer's bytes afterwards; a second test interleaves two tokenizers.
 */
#include "portable/list_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace typehost {
namespace {

struct SplitCase {
    std::string list;
    std::vector<std::string> tokens;
    std::string bufferAfter;  // the caller's buffer once split, NULs shown as '0'
};

class InPlaceSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(InPlaceSplit, YieldsNonEmptyTokensAndCutsTheBufferInPlace) {
    const SplitCase& c = GetParam();
    // The tokenizer writes into the buffer, so it gets a mutable copy with its own terminator.
    std::vector<char> buffer(c.list.begin(), c.list.end());
    buffer.push_back('\0');
    InPlaceTokenizer tokenizer(buffer.data(), '|');
    std::vector<std::string> tokens;
    for (char* token = tokenizer.Next(); token != nullptr; token = tokenizer.Next()) {
        tokens.emplace_back(token);
    }
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(tokenizer.Next(), nullptr);  // stays at the end
    // The terminator is dropped so only the list's own bytes are compared.
    std::string after(buffer.begin(), buffer.end() - 1);
    for (char& ch : after) {
        ch = ch == '\0' ? '0' : ch;
    }
    EXPECT_EQ(after, c.bufferAfter);
}

// Only the separator closing a yielded token becomes NUL: a doubled, leading or unmatched '|'
// stays as it was, and a trailing one is cut.
INSTANTIATE_TEST_SUITE_P(
    Lists, InPlaceSplit,
    testing::Values(SplitCase{"a.ttf|b.ttf", {"a.ttf", "b.ttf"}, "a.ttf0b.ttf"},
                    SplitCase{"a.ttf||b.ttf", {"a.ttf", "b.ttf"}, "a.ttf0|b.ttf"},
                    SplitCase{"|a.ttf|", {"a.ttf"}, "|a.ttf0"},
                    SplitCase{"a.ttf", {"a.ttf"}, "a.ttf"}, SplitCase{"", {}, ""},
                    SplitCase{"|||", {}, "|||"}));

// Interleaved calls show each tokenizer keeps its own position instead of sharing one.
TEST(InPlaceSplitState, TwoListsSplitIndependently) {
    char first[] = "a|b";
    char second[] = "x|y";
    InPlaceTokenizer one(first, '|');
    InPlaceTokenizer two(second, '|');
    EXPECT_STREQ(one.Next(), "a");
    EXPECT_STREQ(two.Next(), "x");
    EXPECT_STREQ(one.Next(), "b");
    EXPECT_STREQ(two.Next(), "y");
}

}  // namespace
}  // namespace typehost
