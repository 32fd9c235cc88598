// Appliers that set the selection's font through an application's automation object.
#pragma once

#include <string>

namespace typehost {

enum class AutomatedApplication { Word, PowerPoint, WpsWriter, WpsPresentation, CorelDraw };

// Sets the font of the application's selection to the family (UTF-16); "" or the route's
// "fail:<code>:<step>" reply. COM is initialised apartment-threaded on the calling thread first,
// and left initialised.
const char* ApplyThroughAutomation(AutomatedApplication application, const std::wstring& family);

}  // namespace typehost
