#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace typehostmac::platform {

// One application of the current user as the workspace lists it.
struct RunningApplication {
    pid_t processIdentifier = 0;
    // Display name of the bundle, or the image name of a process that is no bundle.
    std::string localizedName;
    // The NAME.app folder; empty for a process that is no bundle.
    std::optional<std::filesystem::path> bundleURL;
    std::optional<std::string> bundleIdentifier;
};

// The running applications of the current user, in process order.
std::vector<RunningApplication> runningApplications();

// The string values of a bundle's Contents/Info.plist (XML or binary).
class BundleInformation {
public:
    // Nothing when the bundle has no readable property list with a dictionary at its top.
    static std::optional<BundleInformation> read(const std::filesystem::path& bundleURL);

    // The value of a string entry; nothing when the key is absent or holds no string.
    [[nodiscard]] std::optional<std::string> stringValue(const std::string& key) const;

private:
    std::vector<std::pair<std::string, std::string>> strings_;
};

}  // namespace typehostmac::platform
