// Finds a running application by a part of its name.
#pragma once

#include <optional>
#include <string_view>

#include "platform/RunningApplications.h"

namespace typehostmac {

class ApplicationManager {
public:
    ApplicationManager() = delete;

    // The first running application whose localized name contains `name` (case-sensitive;
    // an empty name matches nothing), in the system's order.
    static std::optional<platform::RunningApplication> getRunningApp(std::string_view name);
};

}  // namespace typehostmac
