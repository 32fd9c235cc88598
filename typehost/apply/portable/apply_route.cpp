/*
 * Matches an application tag against a fixed table of exact names, then falls back to a substring
 * test for After Effects. The version is found by cutting a private copy of the tag at
 * underscores.
 */
#include "apply/portable/apply_route.h"

#include <array>
#include <utility>

#include "portable/list_split.h"

namespace typehost {

ApplyRoute RouteForTag(std::string_view tag) {
    static constexpr std::array<std::pair<std::string_view, ApplyRoute>, 8> kExactTags{{
        {"word", ApplyRoute::Word},
        {"powerpoint", ApplyRoute::PowerPoint},
        {"wpsword", ApplyRoute::WpsWriter},
        {"wpsppt", ApplyRoute::WpsPresentation},
        {"coreldrw", ApplyRoute::CorelDraw},
        {"illustrator", ApplyRoute::Illustrator},
        {"photoshop", ApplyRoute::Photoshop},
        {"indesign", ApplyRoute::InDesign},
    }};
    // Linear scan in which the first equal entry wins; the comparison is case-sensitive, so "Word"
    // gives None.
    for (const auto& [exactTag, route] : kExactTags) {
        if (tag == exactTag) {
            return route;
        }
    }
    // The substring may sit anywhere, so "my_aftereffects" also routes here.
    if (tag.find("aftereffects") != std::string_view::npos) {
        return ApplyRoute::AfterEffects;
    }
    return ApplyRoute::None;
}

std::optional<std::string> AfterEffectsVersion(std::string_view tag) {
    // The tokenizer takes only a pointer and writes NULs into it; std::string supplies both the
    // writable bytes and the terminator that a string_view lacks.
    std::string pieces(tag);  // cut in place, so on a copy of our own
    InPlaceTokenizer tokens(pieces.data(), '_');
    // The first piece is skipped. For "aftereffects_2020_x" that is "aftereffects", and the next
    // piece, "2020", is returned; a tag with no underscore gives nullopt.
    if (tokens.Next() == nullptr) {
        return std::nullopt;
    }
    const char* version = tokens.Next();
    if (version == nullptr) {
        return std::nullopt;
    }
    return std::string(version);
}

}  // namespace typehost
