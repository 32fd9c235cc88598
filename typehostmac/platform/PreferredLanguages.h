#pragma once

#include <string>
#include <vector>

namespace typehostmac::platform {

// The user's preferred languages, most preferred first, as language tags such as "zh-CN" or "en".
std::vector<std::string> preferredLanguages();

}  // namespace typehostmac::platform
