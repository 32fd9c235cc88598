#include <algorithm>

#include "platform/AutomationConsent.h"
#include "platform/RunningApplications.h"

namespace typehostmac::platform {

// Linux has no consent system: every running application of the user may be automated.
int determinePermissionToAutomateTarget(std::string_view bundleIdentifier) {
    const auto applications = runningApplications();
    const bool running = std::ranges::any_of(applications, [&](const RunningApplication& app) {
        return app.bundleIdentifier && *app.bundleIdentifier == bundleIdentifier;
    });
    return running ? kAutomationPermitted : kAutomationTargetNotRunning;
}

}  // namespace typehostmac::platform
