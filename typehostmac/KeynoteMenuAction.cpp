// QuollTypehostForMac's menu action: one Keynote text item gets the font of the chosen item.
#include "QuollTypehostForMac.h"

#include <exception>

#include "ApplicationManager/KeynoteManager.h"
#include "platform/Log.h"

namespace typehostmac {

// An instance method although it uses no state: menu items need a target object.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void QuollTypehostForMac::menuTextSelectClick(const MenuItem& sender) const {
    try {
        KeynoteManager::setTextFont(sender.representedObject, sender.tag);
    } catch (const std::exception& exception) {
        platform::NSLog("%@", exception.what());
    }
}

}  // namespace typehostmac
