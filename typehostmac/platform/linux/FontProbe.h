// Whether a file holds font data that FreeType and fontconfig can use.
#pragma once

#include <string>

namespace typehostmac::platform::detail {

enum class FontFileCheck { Font, Missing, Unreadable, NotAFont, InvalidData };

FontFileCheck probeFontFile(const std::string& path);

}  // namespace typehostmac::platform::detail
