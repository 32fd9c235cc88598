// Appliers that set the selection's font through an application's automation object.
#pragma once

#include <string>

namespace typehost {

// Each takes the family (UTF-16) and returns "" or the route's "fail:<code>:<step>" reply.
// COM is initialised apartment-threaded on the calling thread first, and left initialised.
const char* ApplyInWord(const std::wstring& family);
const char* ApplyInPowerPoint(const std::wstring& family);
const char* ApplyInWpsWriter(const std::wstring& family);
const char* ApplyInWpsPresentation(const std::wstring& family);
const char* ApplyInCorelDraw(const std::wstring& family);

}  // namespace typehost
