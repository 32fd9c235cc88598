// Which applier an apply request goes to, chosen by its application tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace typehost {

enum class ApplyRoute {
    None,  // unknown or missing tag: nothing is done
    Word,
    PowerPoint,
    WpsWriter,
    WpsPresentation,
    CorelDraw,
    Illustrator,
    Photoshop,
    InDesign,
    AfterEffects,
};

// The eight exact tags, compared case-sensitively in a fixed order; failing those, any tag that
// contains "aftereffects" selects After Effects.
ApplyRoute RouteForTag(std::string_view tag);

// The After Effects version text: the second non-empty "_"-separated piece of the tag
// ("aftereffects_2020_x" gives "2020"); nullopt when the tag has no second piece.
std::optional<std::string> AfterEffectsVersion(std::string_view tag);

}  // namespace typehost
