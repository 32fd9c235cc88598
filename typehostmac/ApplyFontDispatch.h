// Routes an apply request to the applier of its application tag.
#pragma once

#include <optional>
#include <string>

#include "platform/String.h"

namespace typehostmac {

// The reply to font information (a JSON object) for the application tag: the applier's reply,
// the empty text when the JSON parser rejects the text, nothing when no applier has the tag.
// Throws when the information is no JSON object or a value the applier needs is missing.
std::optional<std::string> applyFontWithInfo(const platform::String& fontNameInfo,
                                             const platform::String& appTag);

// The reply to one font name for the tags that take a single name; nothing for other tags.
std::optional<std::string> applyFontWithName(const platform::String& fontName,
                                             const platform::String& appTag);

}  // namespace typehostmac
