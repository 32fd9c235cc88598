// Appliers that hand a script to a running application: find its process, write the script into
// the product folder under the roaming application-data folder, and have the shell open it.
#pragma once

#include <string>

namespace typehost {

// Names are UTF-8. Each returns "" once the script has been handed over, or the route's
// "fail:<code>:0" (no process list) / "fail:<code>:1" (no usable process, or a path or text that
// would not fit its buffer).
const char* ApplyInIllustrator(const std::string& postScriptName);
const char* ApplyInPhotoshop(const std::string& postScriptName);
const char* ApplyInInDesign(const std::string& family, const std::string& subfamily);
// Uses InDesign's "id" code. Only an After Effects whose executable path holds the tag's version
// text receives the script; "" with nothing written when none does.
const char* ApplyInAfterEffects(const std::string& postScriptName, const std::string& appTag);

}  // namespace typehost
