/*
 * Finds the user's folders from XDG variables or the home folder, and wraps the two file-system
 * checks built on them.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace typehostmac::platform {
namespace {

// An environment value that is set and absolute, as the XDG rules ask for.
std::string absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails the '/' test too, so unset, empty and relative values are all treated
    // as unset.
    return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

}  // namespace

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return home;
    }
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* result = nullptr;
    // A failed lookup, no entry, or a record larger than the 4096-byte buffer all fall through to
    // "/".
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr) {
        return result->pw_dir;
    }
    return "/";
}

std::string applicationSupportDirectory() {
    const std::string dataHome = absoluteEnvironment("XDG_DATA_HOME");
    return dataHome.empty() ? homeDirectory() + "/.local/share" : dataHome;
}

std::string libraryDirectory() {
    return homeDirectory() + "/Library";
}

std::string runtimeDirectory() {
    return absoluteEnvironment("XDG_RUNTIME_DIR");
}

std::string configDirectory() {
    const std::string configHome = absoluteEnvironment("XDG_CONFIG_HOME");
    return configHome.empty() ? homeDirectory() + "/.config" : configHome;
}

bool fileExistsAtPath(const std::string& path) {
    struct stat info {};
    // stat follows links, so a dangling link counts as nothing there.
    return ::stat(path.c_str(), &info) == 0;
}

bool createDirectoryWithIntermediates(const std::string& path) {
    std::error_code error;
    // Creation errors are ignored and only the final check counts: an existing folder gives true,
    // a plain file at `path` gives false.
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace typehostmac::platform
