/*
 * Lists the system's font faces as one reply text. Only faces whose family name appears in the
 * available family list are kept, each entry giving the face's PostScript, family, display and
 * style names and its URL.
 */
#include <algorithm>

#include "QuollTypehostForMac.h"
#include "platform/FontCollection.h"
#include "platform/Format.h"

namespace typehostmac {

std::string QuollTypehostForMac::getSystemFontFamilies() {
    const auto descriptors = platform::availableFontDescriptors();
    const auto families = platform::availableFontFamilies();  // sorted
    std::string reply;
    for (const auto& descriptor : descriptors) {
        if (!descriptor.familyName ||
            !std::binary_search(families.begin(), families.end(), *descriptor.familyName)) {
            continue;
        }
        // The separator goes before every entry except the first, so the reply has no trailing
        // "||".
        if (!reply.empty()) {
            reply += "||";
        }
        reply += platform::stringWithFormat("%@|%@|%@|%@|%@", descriptor.postScriptName,
                                            descriptor.familyName, descriptor.displayName,
                                            descriptor.styleName, descriptor.url);
    }
    return reply;
}

}  // namespace typehostmac
