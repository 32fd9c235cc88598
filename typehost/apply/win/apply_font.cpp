// ApplyFont: applies a font to the text selected in a running application.
#include <string>

#include "apply/portable/apply_replies.h"
#include "apply/portable/apply_request.h"
#include "apply/portable/apply_route.h"
#include "apply/win/com_appliers.h"
#include "apply/win/script_appliers.h"
#include "portable/reply.h"
#include "win/boundary.h"
#include "win/export.h"
#include "win/text_conversion.h"

namespace typehost {
namespace {

// The request's values as the appliers take them: UTF-16 for automation, and the UTF-8 made from
// that for scripts and routing, so malformed UTF-8 reaches no application unconverted.
struct FontNames {
    explicit FontNames(const ApplyRequest& request)
        : family(Utf8ToWide(request.fontFamily.c_str())),
          subfamily(Utf8ToWide(request.fontSubfamily.c_str())),
          postScriptName(Utf8ToWide(request.postScriptName.c_str())),
          appTag(Utf8ToWide(request.appTag.c_str())) {}

    [[nodiscard]] static std::string Utf8(const std::wstring& text) {
        return WideToUtf8(text.c_str());
    }

    std::wstring family;
    std::wstring subfamily;
    std::wstring postScriptName;
    std::wstring appTag;
};

const char* Dispatch(const FontNames& names) {
    const std::string tag = FontNames::Utf8(names.appTag);
    switch (RouteForTag(tag)) {
        case ApplyRoute::None:
            return kEmptyReply;
        case ApplyRoute::Word:
            return ApplyThroughAutomation(AutomatedApplication::Word, names.family);
        case ApplyRoute::PowerPoint:
            return ApplyThroughAutomation(AutomatedApplication::PowerPoint, names.family);
        case ApplyRoute::WpsWriter:
            return ApplyThroughAutomation(AutomatedApplication::WpsWriter, names.family);
        case ApplyRoute::WpsPresentation:
            return ApplyThroughAutomation(AutomatedApplication::WpsPresentation, names.family);
        case ApplyRoute::CorelDraw:
            return ApplyThroughAutomation(AutomatedApplication::CorelDraw, names.family);
        case ApplyRoute::Illustrator:
            return ApplyInIllustrator(FontNames::Utf8(names.postScriptName));
        case ApplyRoute::Photoshop:
            return ApplyInPhotoshop(FontNames::Utf8(names.postScriptName));
        case ApplyRoute::InDesign:
            return ApplyInInDesign(FontNames::Utf8(names.family), FontNames::Utf8(names.subfamily));
        case ApplyRoute::AfterEffects:
            return ApplyInAfterEffects(FontNames::Utf8(names.postScriptName), tag);
    }
    return kEmptyReply;
}

}  // namespace
}  // namespace typehost

TYPEHOST_EXPORT const char* ApplyFont(char* request) {
    return typehost::ReplyOrCatch(
        [request]() -> const char* {
            const typehost::FontNames names(typehost::ReadApplyRequest(request));
            const char* reply = typehost::Dispatch(names);
            // Every reply but success is a failure the host's console should show.
            if (*reply != '\0') {
                typehost::LogLine(reply);
            }
            return reply;
        },
        typehost::kApplyExceptionReply);
}
