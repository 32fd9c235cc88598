#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace typehostmac {

// Every occurrence of `target` replaced by `replacement`, literally and case-sensitively,
// in one left-to-right pass (replacements are never searched again).
std::string replacingOccurrences(std::string_view text, std::string_view target,
                                 std::string_view replacement);

// Text that stands for itself inside a double-quoted AppleScript string literal.
std::string appleScriptStringContent(std::string_view text);

// Text that stands for itself inside a single-quoted ExtendScript string literal.
std::string extendScriptStringContent(std::string_view text);

// The text an applier fills into its template; a missing value cannot be filled in.
const std::string& requireFontText(const std::optional<std::string>& font);

}  // namespace typehostmac
