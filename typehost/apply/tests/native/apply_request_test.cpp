// Reading apply requests and routing them, on the request shapes hosts actually send.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apply/portable/apply_replies.h"
#include "apply/portable/apply_request.h"
#include "apply/portable/apply_route.h"

namespace typehost {
namespace {

// Copies the request into a writable NUL-terminated buffer, since ReadApplyRequest overwrites
// bytes of its input.
ApplyRequest Read(const std::string& request) {
    std::vector<char> buffer(request.begin(), request.end());
    buffer.push_back('\0');
    return ReadApplyRequest(buffer.data());
}

// One parameterized case: the raw request, the four fields expected from it, and the route its tag
// should select.
struct RequestCase {
    const char* name;
    std::string request;
    ApplyRequest expected;
    ApplyRoute route;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadApplyRequestTest : public testing::TestWithParam<RequestCase> {};

// Checks all four fields, and checks that routing the tag that was read gives the expected route.
TEST_P(ReadApplyRequestTest, ReadsValuesAndRoute) {
    const RequestCase& c = GetParam();
    const ApplyRequest got = Read(c.request);
    EXPECT_EQ(got.fontFamily, c.expected.fontFamily);
    EXPECT_EQ(got.fontSubfamily, c.expected.fontSubfamily);
    EXPECT_EQ(got.postScriptName, c.expected.postScriptName);
    EXPECT_EQ(got.appTag, c.expected.appTag);
    EXPECT_EQ(RouteForTag(got.appTag), c.route);
}

// The cases pin down how the reader tokenizes. Text between quotes forms tokens, and the token
// after a key becomes that key's value, whatever it holds; in colons_not_alone, the ":::" between
// quotes becomes the tag. Adjacent quotes form no token, as runs_of_quotes shows. A later key
// overwrites an earlier one, and a key absent from the request leaves its field empty. The case
// names double as test names, so they use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, ReadApplyRequestTest,
    testing::Values(
        RequestCase{
            "compact",
            R"({"fontFamily":"F","fontSubfamily":"S","postScriptName":"P","appTag":"word"})",
            {"F", "S", "P", "word"},
            ApplyRoute::Word},
        // The blank makes ": " a token of its own, which becomes the value.
        RequestCase{"blank_after_colon",
                    R"({"fontFamily": "F","postScriptName": "P","appTag":"photoshop"})",
                    {": ", "", ": ", "photoshop"},
                    ApplyRoute::Photoshop},
        // No token between the quotes of an empty value, so the "," after it is taken.
        RequestCase{
            "empty_value",
            R"({"fontFamily":"F","fontSubfamily":"","postScriptName":"P","appTag":"indesign"})",
            {"F", ",", "P", "indesign"},
            ApplyRoute::InDesign},
        // A family spelled like a key also arms that key: the closing "}" becomes the tag.
        RequestCase{"value_equal_to_key",
                    R"({"appTag":"word","fontFamily":"appTag"})",
                    {"appTag", "", "", "}"},
                    ApplyRoute::None},
        RequestCase{"key_twice_keeps_later",
                    R"({"fontFamily":"A","fontFamily":"B","appTag":"wpsword"})",
                    {"B", "", "", "wpsword"},
                    ApplyRoute::WpsWriter},
        RequestCase{"runs_of_quotes",
                    R"({""fontFamily"""":""F""",""appTag"":""coreldrw""})",
                    {"F", "", "", "coreldrw"},
                    ApplyRoute::CorelDraw},
        RequestCase{
            "colons_not_alone", R"({"appTag":::"word"})", {"", "", "", ":::"}, ApplyRoute::None},
        RequestCase{"non_ascii_names",
                    "{\"fontFamily\":\"思源黑体\",\"fontSubfamily\":\"粗体\","
                    "\"postScriptName\":\"SourceHanSans-Bold\",\"appTag\":\"wpsppt\"}",
                    {"思源黑体", "粗体", "SourceHanSans-Bold", "wpsppt"},
                    ApplyRoute::WpsPresentation},
        RequestCase{"no_tag", R"({"fontFamily":"F"})", {"F", "", "", ""}, ApplyRoute::None},
        RequestCase{"no_quotes", "appTag:word", {"", "", "", ""}, ApplyRoute::None},
        RequestCase{"empty", "", {"", "", "", ""}, ApplyRoute::None},
        RequestCase{
            "case_different_tag", R"({"appTag":"Word"})", {"", "", "", "Word"}, ApplyRoute::None},
        RequestCase{"after_effects_anywhere",
                    R"({"postScriptName":"P","appTag":"my_aftereffects_2021"})",
                    {"", "", "P", "my_aftereffects_2021"},
                    ApplyRoute::AfterEffects}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The comparison spans sizeof buffer, all 18 bytes including the string's terminator, so a stray
// write anywhere in the buffer would also show.
TEST(ReadApplyRequest, CutsTheCallersBufferInPlace) {
    char buffer[] = R"({"appTag":"word"})";
    ReadApplyRequest(buffer);
    // The quote that ends each token is overwritten with NUL.
    EXPECT_EQ(0, std::memcmp(buffer, "{\0appTag\0:\0word\0}", sizeof buffer));
}

// A null pointer is accepted and gives empty fields, which route to None.
TEST(ReadApplyRequest, NullRequestReadsAsEmpty) {
    const ApplyRequest got = ReadApplyRequest(nullptr);
    EXPECT_TRUE(got.appTag.empty() && got.fontFamily.empty());
}

// Only the exact lowercase tags route. A trailing space, an extra letter or a different case gives
// None, while aftereffects matches anywhere inside the tag.
TEST(RouteForTag, ExactTagsAreCaseSensitiveAndAfterEffectsMatchesAnywhere) {
    const std::vector<std::pair<std::string, ApplyRoute>> cases{
        {"word", ApplyRoute::Word},
        {"powerpoint", ApplyRoute::PowerPoint},
        {"wpsword", ApplyRoute::WpsWriter},
        {"wpsppt", ApplyRoute::WpsPresentation},
        {"coreldrw", ApplyRoute::CorelDraw},
        {"illustrator", ApplyRoute::Illustrator},
        {"photoshop", ApplyRoute::Photoshop},
        {"indesign", ApplyRoute::InDesign},
        {"aftereffects_2020", ApplyRoute::AfterEffects},
        {"aftereffects", ApplyRoute::AfterEffects},
        {"xaftereffectsx", ApplyRoute::AfterEffects},
        {"PowerPoint", ApplyRoute::None},
        {"AfterEffects_2020", ApplyRoute::None},
        {"word ", ApplyRoute::None},
        {"words", ApplyRoute::None},
        {"", ApplyRoute::None},
    };
    for (const auto& [tag, route] : cases) {
        EXPECT_EQ(RouteForTag(tag), route) << tag;
    }
}

// The tag is split at underscores with empty pieces skipped, and the second piece is the version.
// So "_aftereffects_2023" gives 2023, and "my_aftereffects_2021" gives aftereffects. A tag with no
// second non-empty piece gives nullopt.
TEST(AfterEffectsVersion, IsTheSecondUnderscorePiece) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"aftereffects_2020", "2020"},
        {"aftereffects_2020_x", "2020"},
        {"aftereffects__2022", "2022"},
        {"_aftereffects_2023", "2023"},
        {"my_aftereffects_2021", "aftereffects"},
        {"aftereffects", std::nullopt},
        {"aftereffects_", std::nullopt},
        {"aftereffects___", std::nullopt},
    };
    for (const auto& [tag, version] : cases) {
        EXPECT_EQ(AfterEffectsVersion(tag), version) << tag;
    }
}

// Replies read fail:<route code>:<step>. Steps outside a route's range throw out_of_range: Word
// accepts 4 but not 5, and a negative step is refused.
TEST(StepFailureReply, NamesRouteCodeAndStep) {
    EXPECT_STREQ(StepFailureReply(ReplyCode::Word, 0), "fail:word:0");
    EXPECT_STREQ(StepFailureReply(ReplyCode::Word, 4), "fail:word:4");
    EXPECT_STREQ(StepFailureReply(ReplyCode::PowerPoint, 6), "fail:ppt:6");
    EXPECT_STREQ(StepFailureReply(ReplyCode::WpsWriter, 5), "fail:wpsword:5");
    EXPECT_STREQ(StepFailureReply(ReplyCode::WpsPresentation, 3), "fail:wpsppt:3");
    EXPECT_STREQ(StepFailureReply(ReplyCode::CorelDraw, 4), "fail:cdr:4");
    EXPECT_STREQ(StepFailureReply(ReplyCode::Illustrator, 1), "fail:ai:1");
    EXPECT_STREQ(StepFailureReply(ReplyCode::Photoshop, 0), "fail:ps:0");
    EXPECT_STREQ(StepFailureReply(ReplyCode::InDesign, 1), "fail:id:1");
    EXPECT_THROW(StepFailureReply(ReplyCode::Word, 5), std::out_of_range);
    EXPECT_THROW(StepFailureReply(ReplyCode::InDesign, -1), std::out_of_range);
}

}  // namespace
}  // namespace typehost
