// The library's services behind the exports. Class methods only, apart from one menu action:
// nothing survives a call except what lives outside the library (registered fonts, folders).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/String.h"

namespace typehostmac {

// A menu item as its action sees it: the item's tag and the object it represents.
struct MenuItem {
    long tag = 0;
    std::optional<std::string> representedObject;
};

class QuollTypehostForMac {
public:
    // Applies the represented font to the Keynote text item numbered by the tag; the reply is
    // dropped. The only instance method: menu items need a target object.
    void menuTextSelectClick(const MenuItem& sender) const;

    // Sync folder of a user (nil or empty: the shared one), created when missing.
    // Nil when the name would lead out of the application-support folder.
    static platform::String getSyncPath1(const platform::String& userName);
    // The same path without creating anything; nothing when the name is refused.
    static std::optional<std::string> syncPathForUser(const platform::String& userName);

    // Reply texts: "" success, "fail:" caught failure or refused user, "fail:|i|j…" failed
    // positions.
    static std::string loadFontsByFiles(const platform::String& fileNames,
                                        const platform::String& userName, std::uint32_t scope);
    static std::string unloadFontsByFiles(const platform::String& fileNames,
                                          const platform::String& userName, std::uint32_t scope);

    // Status codes of the single-file services.
    static constexpr std::int32_t kDone = 0;
    static constexpr std::int32_t kRefused = 1001;
    static constexpr std::int32_t kAlreadyOrNotRegistered = 1002;
    static constexpr std::int32_t kFailureCaught = 1003;
    static constexpr std::int32_t kOtherScope = 1004;
    static std::int32_t loadFontByFile(const platform::String& path, std::uint32_t scope);
    static std::int32_t unloadFontByFile(const platform::String& path, std::uint32_t scope);

    // "PostScript|family|display|style|URL" entries joined by "||".
    static std::string getSystemFontFamilies();
};

}  // namespace typehostmac
