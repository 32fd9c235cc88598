// Escaping of font names and paths for the string literals of the scripts we write. A font name
// is data: whatever it holds, it must stay inside its literal and never become script code.
#pragma once

#include <string>
#include <string_view>

namespace typehost {

// For a JavaScript (ExtendScript) string literal in either quote style: backslash and both quotes
// get a backslash; line terminators (LF, CR, U+2028, U+2029) and the other control characters
// become \uXXXX. TAB stands for itself inside a literal and is the separator InDesign expects
// between family and style, so it is kept. Everything else, non-ASCII UTF-8 included, is copied.
std::string EscapeForJavaScriptString(std::string_view utf8);

// For a VBScript string literal: a double quote is doubled.
std::string EscapeForVbScriptString(std::string_view text);

}  // namespace typehost
