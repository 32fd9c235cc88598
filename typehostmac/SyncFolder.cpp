#include "QuollTypehostForMac.h"
#include "platform/Folders.h"
#include "platform/Format.h"

namespace typehostmac {

using platform::String;
using platform::stringWithFormat;

std::optional<std::string> QuollTypehostForMac::syncPathForUser(const String& userName) {
    // The name becomes one folder name; a "/" would let it reach any folder of the file system.
    if (userName.view().find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string root = userName.length() == 0
                                 ? std::string("Glyphval")
                                 : "Glyphval" + stringWithFormat("-%@", userName);
    return platform::applicationSupportDirectory() + "/" +
           stringWithFormat("%@/CoreSync/plugins/livetype/.r", root);
}

String QuollTypehostForMac::getSyncPath1(const String& userName) {
    const auto path = syncPathForUser(userName);
    if (!path) {
        return {};
    }
    if (!platform::fileExistsAtPath(*path)) {
        // The outcome is not checked: the host learns of a missing folder when it uses the path.
        platform::createDirectoryWithIntermediates(*path);
    }
    return String::withUTF8(*path);
}

}  // namespace typehostmac
