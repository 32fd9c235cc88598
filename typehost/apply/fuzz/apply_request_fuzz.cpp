// libFuzzer target: any request text, read in place, routed, and its names put into every script.
// Checks beyond memory safety: every escaped name reads back unchanged from its literal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "apply/portable/apply_request.h"
#include "apply/portable/apply_route.h"
#include "apply/portable/script_literal.h"
#include "apply/portable/script_texts.h"
#include "apply/tests/native/js_literal_reader.h"

namespace {

void RequireLiteralRoundTrip(const std::string& name) {
    const std::string literal = "\"" + typehost::EscapeForJavaScriptString(name) + "\"";
    const auto read = typehost::testing_support::ReadJavaScriptLiteral(literal, 0);
    if (!read || read->value != name || read->endAfter != literal.size()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    const typehost::ApplyRequest request = typehost::ReadApplyRequest(buffer.data());

    const typehost::ApplyRoute route = typehost::RouteForTag(request.appTag);
    if (route == typehost::ApplyRoute::AfterEffects) {
        (void)typehost::AfterEffectsVersion(request.appTag);
    }
    for (const std::string* name :
         {&request.fontFamily, &request.fontSubfamily, &request.postScriptName, &request.appTag}) {
        if (name->find('\0') != std::string::npos) {
            std::abort();  // values are cut from a C string: a NUL inside one is a reader fault
        }
        RequireLiteralRoundTrip(*name);
    }
    (void)typehost::IllustratorScript(request.postScriptName);
    if (const auto familyAndStyle =
            typehost::InDesignFamilyAndStyle(request.fontFamily, request.fontSubfamily)) {
        if (familyAndStyle->size() >= typehost::kScriptBufferBytes) {
            std::abort();
        }
        (void)typehost::InDesignScript(*familyAndStyle);
    }
    return 0;
}
