/*
 * Looks up a running application by a substring of its localized name and returns the first match.
 * A failure while listing applications is logged and gives an empty result.
 */
#include "Common/ApplicationManager.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"

namespace typehostmac {

std::optional<platform::RunningApplication> ApplicationManager::getRunningApp(
    std::string_view name) {
    // An empty view would be found in every name, so it is refused before any listing.
    if (name.empty()) {
        return std::nullopt;
    }
    try {
        auto applications = platform::runningApplications();
        const auto found =
            std::ranges::find_if(applications, [name](const platform::RunningApplication& app) {
                return app.localizedName.find(name) != std::string::npos;
            });
        if (found != applications.end()) {
            return std::move(*found);
        }
    } catch (const std::exception& exception) {
        platform::NSLog("%@", exception.what());
    }
    return std::nullopt;
}

}  // namespace typehostmac
