// The faces available to this process, as the platform's font database describes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace typehostmac::platform {

struct FontDescriptor {
    std::optional<std::string> postScriptName;
    std::optional<std::string> familyName;
    std::optional<std::string> displayName;  // localised for the process's languages
    std::optional<std::string> styleName;
    std::optional<std::string> url;  // file URL of the registered file
};

// One descriptor per face, in a stable order (family, style, file, face index).
std::vector<FontDescriptor> availableFontDescriptors();
// Every family name the font database knows, in any language.
std::vector<std::string> availableFontFamilies();

}  // namespace typehostmac::platform
