#pragma once

#include <string_view>

namespace typehostmac::platform {

// Status codes of the automation-permission check.
inline constexpr int kAutomationPermitted = 0;            // noErr
inline constexpr int kAutomationNotPermitted = -1743;     // errAEEventNotPermitted
inline constexpr int kAutomationConsentRequired = -1744;  // errAEEventWouldRequireUserConsent
inline constexpr int kAutomationTargetNotRunning = -600;  // procNotFound

// Whether this process may send Apple events of any kind to the application with the bundle
// identifier, asking the user when the decision is still open.
int determinePermissionToAutomateTarget(std::string_view bundleIdentifier);

}  // namespace typehostmac::platform
