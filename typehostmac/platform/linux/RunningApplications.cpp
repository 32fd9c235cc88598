/*
 * Lists the current user's processes by scanning /proc and describes each one with a name. For
 * executables inside an .app bundle layout, it also gives the bundle path and the identifier from
 * Info.plist. runningApplications collects the numeric /proc entries, sorts them, filters them by
 * owner, resolves each executable and passes it to describe, which reads the bundle through
 * BundleInformation. BundleInformation parses Info.plist with libplist and keeps only its
 * top-level string values, in the plist's order. Processes that exit during the scan drop out
 * because their checks fail.
 */
#include "platform/RunningApplications.h"

#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace typehostmac::platform {
namespace {

namespace fs = std::filesystem;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Only a whole decimal name with a positive value counts, so "self", "123abc" and "0" are skipped;
// a value too large for pid_t makes from_chars fail.
std::optional<pid_t> processIdentifierFromName(const std::string& name) {
    pid_t pid = 0;
    const auto* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, pid);
    if (ec != std::errc{} || ptr != end || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// The executable of a process; nothing for kernel threads and processes we may not inspect.
std::optional<fs::path> executableOf(pid_t pid) {
    std::error_code error;
    // The read fails for kernel threads and for processes without permission to inspect, which
    // gives nothing.
    auto target = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", error);
    if (error || target.empty()) {
        return std::nullopt;
    }
    // A replaced executable keeps running under its old name.
    static constexpr std::string_view kDeleted = " (deleted)";
    auto text = target.string();
    // Strips the " (deleted)" suffix that the kernel appends to the link when the file was removed
    // or replaced.
    if (text.ends_with(kDeleted)) {
        text.resize(text.size() - kDeleted.size());
    }
    return fs::path(text);
}

// NAME.app for an executable that lies directly in NAME.app/Contents/MacOS.
std::optional<fs::path> bundleOfExecutable(const fs::path& executable) {
    // For "/opt/Foo.app/Contents/MacOS/foo" the bundle is "/opt/Foo.app"; any other layout gives
    // nothing.
    const auto macOS = executable.parent_path();
    const auto contents = macOS.parent_path();
    const auto bundle = contents.parent_path();
    if (macOS.filename() != "MacOS" || contents.filename() != "Contents" ||
        bundle.extension() != ".app" || bundle.stem().empty()) {
        return std::nullopt;
    }
    return bundle;
}

bool ownedByCurrentUser(pid_t pid) {
    struct stat info {};
    const auto path = "/proc/" + std::to_string(pid);
    // Compares the owner of the process's /proc folder with the real user id; a failed stat, as
    // for a process that has exited, excludes it.
    return ::stat(path.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

RunningApplication describe(pid_t pid, const fs::path& executable) {
    RunningApplication application;
    application.processIdentifier = pid;
    application.bundleURL = bundleOfExecutable(executable);
    if (!application.bundleURL) {
        // An executable outside a bundle is named after its file.
        application.localizedName = executable.filename().string();
        return application;
    }
    // Name precedence is CFBundleDisplayName, then CFBundleName, then the bundle folder's stem. A
    // missing or unreadable Info.plist keeps the stem and leaves no identifier.
    application.localizedName = application.bundleURL->stem().string();
    if (auto information = BundleInformation::read(*application.bundleURL)) {
        if (auto name = information->stringValue("CFBundleDisplayName")) {
            application.localizedName = *name;
        } else if (auto bundleName = information->stringValue("CFBundleName")) {
            application.localizedName = *bundleName;
        }
        application.bundleIdentifier = information->stringValue("CFBundleIdentifier");
    }
    return application;
}

}  // namespace

std::vector<RunningApplication> runningApplications() {
    std::vector<pid_t> pids;
    std::error_code error;
    // With the error_code overload, a failure to open /proc sets error and gives an empty list
    // instead of throwing.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        if (auto pid = processIdentifierFromName(entry.path().filename().string())) {
            pids.push_back(*pid);
        }
    }
    // Sorting puts the result in ascending process-id order.
    std::ranges::sort(pids);

    std::vector<RunningApplication> applications;
    for (const pid_t pid : pids) {
        if (!ownedByCurrentUser(pid)) {
            continue;
        }
        if (auto executable = executableOf(pid)) {
            applications.push_back(describe(pid, *executable));
        }
    }
    return applications;
}

std::optional<BundleInformation> BundleInformation::read(const fs::path& bundleURL) {
    std::ifstream file(bundleURL / "Contents" / "Info.plist", std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Empty files are refused, and so are files too long for the uint32_t size that
    // plist_from_memory takes.
    if (data.empty() || data.size() > UINT32_MAX) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    // The return value is not checked; a parse failure shows as root staying null, and owner frees
    // root on every path.
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    const PlistPtr owner(root);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) {
        return std::nullopt;
    }

    BundleInformation information;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root, &iterator);
    // The iterator and each key are allocated by libplist and released with free.
    const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, iterator, &key, &value);
        const std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
        // A null value marks the end of the dictionary.
        if (value == nullptr) {
            break;
        }
        if (key != nullptr && plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            // Only string values are kept. A repeated key would be stored twice, and stringValue
            // returns the first.
            information.strings_.emplace_back(key, std::string(text, length));
        }
    }
    return information;
}

std::optional<std::string> BundleInformation::stringValue(const std::string& key) const {
    // Linear search over the stored pairs by key.
    const auto found =
        std::ranges::find(strings_, key, &std::pair<std::string, std::string>::first);
    if (found == strings_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace typehostmac::platform
