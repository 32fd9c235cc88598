/*
 * Keeps the session and persistent scope folders, where each registered font file is a symbolic
 * link whose name is derived from the file's full path. Adding, removing and looking up a
 * registration all recompute that name with entryName and compare the link's target with the path,
 * so no separate index is kept. For the session scope, ensureSessionFolderIsRead writes a
 * fontconfig conf.d include naming the folder, and replaces it atomically only when its content
 * differs. registeredFileOfEntry maps a file inside either folder back to the font it points to.
 */
#include "platform/linux/FontScopeFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Folders.h"

namespace typehostmac::platform::detail {
namespace {

// With 16 hex digits and a dash in front, entry names stay at most 137 bytes long.
constexpr std::size_t kMaxNameBytes = 120;
constexpr const char* kSessionIncludeName = "60-typehostmac-session.conf";

// 64-bit FNV-1a over the path's bytes, using the standard offset basis and prime. A given path
// always yields the same hash, which lets a lookup find its entry without a record.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// "<hash of the whole path>-<file name>": unique per path, still readable in a listing.
std::string entryName(const std::string& path) {
    // The 17 bytes hold the 16 hex digits plus snprintf's terminating null.
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(fnv1a(path)));
    std::string name = std::filesystem::path(path).filename().string();
    if (name.size() > kMaxNameBytes) {
        name.resize(kMaxNameBytes);  // may cut a UTF-8 sequence; the hash keeps the name unique
    }
    return std::string(hex.data()) + "-" + name;
}

// Gives nothing when the entry is absent or is not a symbolic link, so a regular file with the
// same name never counts as a registration.
std::optional<std::string> linkTarget(const std::string& link) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(link, error);
    if (error) {
        return std::nullopt;
    }
    return target.string();
}

// The session folder path is placed inside an XML element, so characters that have meaning in XML
// are replaced with entities.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A separator must follow the folder, with at least one more character after it. So "/x/fonts2/a"
// is not inside "/x/fonts", and neither is "/x/fonts/" itself.
bool isInside(const std::string& file, const std::string& folder) {
    return !folder.empty() && file.size() > folder.size() + 1 && file.starts_with(folder) &&
           file[folder.size()] == '/';
}

}  // namespace

// Empty when runtimeDirectory is empty; the functions below treat an empty folder as unavailable.
std::string sessionFontsFolder() {
    const std::string runtime = runtimeDirectory();
    return runtime.empty() ? std::string() : runtime + "/typehostmac/fonts";
}

std::string persistentFontsFolder() {
    return applicationSupportDirectory() + "/fonts/typehostmac";
}

bool ensureSessionFolderIsRead(const std::string& sessionFolder) {
    const std::string folder = configDirectory() + "/fontconfig/conf.d";
    const std::string file = folder + "/" + kSessionIncludeName;
    const std::string content =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Fonts that typehostmac activates for the login session. -->\n"
        "<fontconfig>\n"
        "  <dir>" +
        xmlEscaped(sessionFolder) +
        "</dir>\n"
        "</fontconfig>\n";
    // An include that already matches is left untouched, so repeated registrations do not rewrite
    // it.
    if (readWholeFile(file) == content) {
        return true;
    }
    if (!createDirectoryWithIntermediates(folder)) {
        return false;
    }
    // Written beside and renamed over, so a reader never sees half a file.
    const std::string temporary =
        file + ".tmp." + std::to_string(getpid()) + "." + std::to_string(gettid());
    {
        // The process and thread ids in the temporary name keep concurrent writers from sharing
        // one temporary file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // rename replaces the existing include in one step. On failure the temporary file is removed,
    // and any error from that removal is dropped.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool folderHasEntry(const std::string& folder, const std::string& path) {
    // The link name is recomputed from path, and the entry counts only when its target equals path
    // exactly, so a name collision with another path reads as absent.
    return !folder.empty() && linkTarget(folder + "/" + entryName(path)) == path;
}

EntryResult addFolderEntry(const std::string& folder, const std::string& path) {
    if (folder.empty()) {
        return EntryResult::Failed;
    }
    std::error_code error;
    // A failure to create the folder is not reported here; it shows up as the symlink error below.
    std::filesystem::create_directories(folder, error);
    // The session folder sits in the private runtime folder; keep ours private as well.
    ::chmod(folder.c_str(), S_IRWXU);
    // symlink refuses to replace an existing name, which becomes Exists. The link stores path as
    // given.
    if (::symlink(path.c_str(), (folder + "/" + entryName(path)).c_str()) == 0) {
        return EntryResult::Done;
    }
    switch (errno) {
        case EEXIST:
            return EntryResult::Exists;
        case EACCES:
        case EPERM:
        case EROFS:
            return EntryResult::NoPermission;
        default:
            return EntryResult::Failed;
    }
}

EntryResult removeFolderEntry(const std::string& folder, const std::string& path) {
    // Only a link pointing at this very path is removed; a name taken by anything else yields
    // Failed.
    if (!folderHasEntry(folder, path)) {
        return EntryResult::Failed;
    }
    if (::unlink((folder + "/" + entryName(path)).c_str()) == 0) {
        return EntryResult::Done;
    }
    return (errno == EACCES || errno == EPERM || errno == EROFS) ? EntryResult::NoPermission
                                                                 : EntryResult::Failed;
}

std::optional<std::string> registeredFileOfEntry(const std::string& file) {
    // Files outside both folders give nothing, even when they are symbolic links.
    if (!isInside(file, sessionFontsFolder()) && !isInside(file, persistentFontsFolder())) {
        return std::nullopt;
    }
    return linkTarget(file);
}

}  // namespace typehostmac::platform::detail
