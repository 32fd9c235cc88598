// The constant replies of ApplyFont. The empty text is success; every failure names the route's
// code and the step at which it stopped ("fail:ppt:5"). All are string literals, so a reply stays
// valid for as long as the library is loaded.
#pragma once

namespace typehost {

inline constexpr const char* kApplyExceptionReply = "fail:exception";

// The code each route uses in its failure replies. After Effects shares InDesign's "id".
enum class ReplyCode {
    Word,             // "word", steps 0-4
    PowerPoint,       // "ppt", steps 0-6
    WpsWriter,        // "wpsword", steps 0-5
    WpsPresentation,  // "wpsppt", steps 0-6
    CorelDraw,        // "cdr", steps 0-4
    Illustrator,      // "ai", steps 0-1
    Photoshop,        // "ps", steps 0-1
    InDesign,         // "id", steps 0-1
};

// "fail:<code>:<step>". A step the route does not have is a programming error and throws
// std::out_of_range, which the export boundary turns into "fail:exception".
const char* StepFailureReply(ReplyCode code, int step);

}  // namespace typehost
