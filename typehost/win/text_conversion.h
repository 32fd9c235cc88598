// Text conversions between the host's 8-bit encodings and UTF-16.
// Each returns a new string; input the converter rejects (a null pointer above all) gives "".
#pragma once

#include <string>

namespace typehost {

// System ANSI code page (CP_ACP) to UTF-16.
std::wstring AnsiToWide(const char* text);
// UTF-8 to UTF-16.
std::wstring Utf8ToWide(const char* text);
// UTF-16 to UTF-8.
std::string WideToUtf8(const wchar_t* text);
// UTF-16 to the system ANSI code page; unmappable characters become the system default character.
std::string WideToAnsi(const wchar_t* text);

}  // namespace typehost
