/*
 * Maps each reply code to a fixed table of failure strings and hands out the entry for one step.
 * RepliesOf picks the table for a code, and StepFailureReply checks the step against that table's
 * length, so a step a route lacks throws instead of reading past the array.
 */
#include "apply/portable/apply_replies.h"

#include <span>
#include <stdexcept>

namespace typehost {
namespace {

// A string's position in its table is its step number, so kPowerPoint[5] is "fail:ppt:5"; each
// table's length is the step count that route's enum comment gives.
constexpr const char* kWord[] = {"fail:word:0", "fail:word:1", "fail:word:2", "fail:word:3",
                                 "fail:word:4"};
constexpr const char* kPowerPoint[] = {"fail:ppt:0", "fail:ppt:1", "fail:ppt:2", "fail:ppt:3",
                                       "fail:ppt:4", "fail:ppt:5", "fail:ppt:6"};
constexpr const char* kWpsWriter[] = {"fail:wpsword:0", "fail:wpsword:1", "fail:wpsword:2",
                                      "fail:wpsword:3", "fail:wpsword:4", "fail:wpsword:5"};
constexpr const char* kWpsPresentation[] = {"fail:wpsppt:0", "fail:wpsppt:1", "fail:wpsppt:2",
                                            "fail:wpsppt:3", "fail:wpsppt:4", "fail:wpsppt:5",
                                            "fail:wpsppt:6"};
constexpr const char* kCorelDraw[] = {"fail:cdr:0", "fail:cdr:1", "fail:cdr:2", "fail:cdr:3",
                                      "fail:cdr:4"};
constexpr const char* kIllustrator[] = {"fail:ai:0", "fail:ai:1"};
constexpr const char* kPhotoshop[] = {"fail:ps:0", "fail:ps:1"};
constexpr const char* kInDesign[] = {"fail:id:0", "fail:id:1"};

// The span covers the whole static array, so its size is exactly the route's number of steps.
std::span<const char* const> RepliesOf(ReplyCode code) {
    switch (code) {
        case ReplyCode::Word:
            return kWord;
        case ReplyCode::PowerPoint:
            return kPowerPoint;
        case ReplyCode::WpsWriter:
            return kWpsWriter;
        case ReplyCode::WpsPresentation:
            return kWpsPresentation;
        case ReplyCode::CorelDraw:
            return kCorelDraw;
        case ReplyCode::Illustrator:
            return kIllustrator;
        case ReplyCode::Photoshop:
            return kPhotoshop;
        case ReplyCode::InDesign:
            return kInDesign;
    }
    // Reached only for a value outside the named enumerators, such as a cast integer; the empty
    // span puts every step out of range, so StepFailureReply throws.
    return {};
}

}  // namespace

const char* StepFailureReply(ReplyCode code, int step) {
    const auto replies = RepliesOf(code);
    // For PowerPoint, step 6 returns "fail:ppt:6" while step 7 meets 7 >= 7 and throws; a negative
    // step is rejected before the cast.
    if (step < 0 || static_cast<std::size_t>(step) >= replies.size()) {
        throw std::out_of_range("no such apply step");
    }
    return replies[static_cast<std::size_t>(step)];
}

}  // namespace typehost
