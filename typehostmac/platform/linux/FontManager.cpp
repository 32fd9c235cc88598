/*
 * Registers and unregisters font files in one of three scopes (process, session, persistent) and
 * reports which scope holds a file. Every public entry point takes the shared FontDatabase lock
 * once, through forEachURL or forOneURL, and runs registerLocked or unregisterLocked under it, so
 * the scope lookup and the change it guards happen with no other thread in between. Process
 * registrations become fontconfig application fonts through the database. Session and persistent
 * registrations become symbolic links in the scope folders, and the database is then marked so
 * fontconfig reloads before its next use. Failures become FontManagerError values in the
 * CTFontManagerErrorDomain, with urlIndex set to the file's position in a batch.
 */
#include "platform/FontManager.h"

#include <filesystem>

#include "platform/linux/FontDatabase.h"
#include "platform/linux/FontProbe.h"
#include "platform/linux/FontScopeFolders.h"

namespace typehostmac::platform::font_manager {
namespace {

namespace codes = font_manager_error;
using detail::EntryResult;
using detail::FontDatabase;
using detail::FontFileCheck;

constexpr const char* kErrorDomain = "CTFontManagerErrorDomain";

// The description names only the file name, so "/tmp/fonts/Font.ttf" gives "Could not register the
// font file "Font.ttf"."; urlIndex starts at 0 and forEachURL overwrites it with the batch
// position.
FontManagerError makeError(long code, const FileURL& url, bool registering, std::string reason) {
    const std::string name = std::filesystem::path(url.path()).filename().string();
    return FontManagerError{
        .code = code,
        .domain = kErrorDomain,
        .localizedDescription = std::string(registering ? "Could not register the font file \""
                                                        : "Could not unregister the font file \"") +
                                name + "\".",
        .localizedFailureReason = std::move(reason),
        .urlIndex = 0,
    };
}

// Checks the scopes in a fixed order, process then session then persistent, and returns the first
// one that holds the path. Paths are compared as exact strings, so two spellings of one file count
// as two files.
FontScope scopeOf(FontDatabase::Access& database, const std::string& path) {
    if (database.hasProcessFont(path)) {
        return FontScope::Process;
    }
    if (detail::folderHasEntry(detail::sessionFontsFolder(), path)) {
        return FontScope::Session;
    }
    if (detail::folderHasEntry(detail::persistentFontsFolder(), path)) {
        return FontScope::Persistent;
    }
    return FontScope::None;
}

// Any other value, FontScope::None included, is rejected here, before the callers cast it to
// FontScope.
bool isKnownScope(std::uint32_t scope) {
    return scope == static_cast<std::uint32_t>(FontScope::Process) ||
           scope == static_cast<std::uint32_t>(FontScope::Persistent) ||
           scope == static_cast<std::uint32_t>(FontScope::Session);
}

// Only meaningful for Session and Persistent; any other scope maps to the persistent folder, so
// callers deal with Process before asking.
std::string folderOf(FontScope scope) {
    return scope == FontScope::Session ? detail::sessionFontsFolder()
                                       : detail::persistentFontsFolder();
}

// Failed falls out of the switch into a generic registration failure, which unregistering also
// reports under the same code.
std::optional<FontManagerError> entryError(EntryResult result, const FileURL& url,
                                           bool registering) {
    switch (result) {
        case EntryResult::Done:
            return std::nullopt;
        case EntryResult::Exists:
            return makeError(codes::kAlreadyRegistered, url, registering,
                             "The file is already registered.");
        case EntryResult::NoPermission:
            return makeError(codes::kInsufficientPermissions, url, registering,
                             "The folder of the font scope cannot be changed.");
        case EntryResult::Failed:
            break;
    }
    return makeError(codes::kRegistrationFailed, url, registering,
                     "The font scope is not available.");
}

// The order matters: the scope value is validated, then a file registered in any scope is refused,
// then the file is probed, and only then is anything changed. A file already active in the session
// scope therefore cannot also be added to the persistent one.
std::optional<FontManagerError> registerLocked(FontDatabase::Access& database, const FileURL& url,
                                               std::uint32_t scope) {
    if (!isKnownScope(scope)) {
        return makeError(codes::kRegistrationFailed, url, true, "The font scope is not valid.");
    }
    if (scopeOf(database, url.path()) != FontScope::None) {
        return makeError(codes::kAlreadyRegistered, url, true, "The file is already registered.");
    }
    switch (detail::probeFontFile(url.path())) {
        case FontFileCheck::Font:
            break;
        case FontFileCheck::Missing:
            return makeError(codes::kFileNotFound, url, true, "The file does not exist.");
        case FontFileCheck::Unreadable:
            return makeError(codes::kInsufficientPermissions, url, true,
                             "The file cannot be read.");
        case FontFileCheck::NotAFont:
            return makeError(codes::kUnrecognizedFormat, url, true,
                             "The file is not a recognized font file.");
        case FontFileCheck::InvalidData:
            return makeError(codes::kInvalidFontData, url, true,
                             "The file does not contain valid font data.");
    }
    // This cast is sound only because isKnownScope passed above.
    const auto wanted = static_cast<FontScope>(scope);
    if (wanted == FontScope::Process) {
        // fontconfig can still reject a file that passed the probe; that case is reported as
        // invalid font data.
        if (!database.addProcessFont(url.path())) {
            return makeError(codes::kInvalidFontData, url, true,
                             "The file does not contain valid font data.");
        }
        return std::nullopt;
    }
    const std::string folder = folderOf(wanted);
    // An empty session folder means there is no runtime directory. The conf.d include must be in
    // place before the link is made, or fontconfig would not scan the folder.
    if (wanted == FontScope::Session &&
        (folder.empty() || !detail::ensureSessionFolderIsRead(folder))) {
        return makeError(codes::kRegistrationFailed, url, true,
                         "The session font folder is not available.");
    }
    // Only a successful change marks the folders, so a failed link leaves the configuration alone
    // and causes no reload.
    auto error = entryError(detail::addFolderEntry(folder, url.path()), url, true);
    if (!error) {
        database.markFoldersChanged();
    }
    return error;
}

std::optional<FontManagerError> unregisterLocked(FontDatabase::Access& database, const FileURL& url,
                                                 std::uint32_t scope) {
    // The caller must name the scope the file is actually in; asking for persistent while the file
    // is in the session scope fails as not registered.
    if (!isKnownScope(scope) || scopeOf(database, url.path()) != static_cast<FontScope>(scope)) {
        return makeError(codes::kNotRegistered, url, false,
                         "The file is not registered in this scope.");
    }
    const auto wanted = static_cast<FontScope>(scope);
    if (wanted == FontScope::Process) {
        // Removal rebuilds the application fonts from the remaining set and has no failure to
        // report.
        database.removeProcessFont(url.path());
        return std::nullopt;
    }
    auto error = entryError(detail::removeFolderEntry(folderOf(wanted), url.path()), url, false);
    if (!error) {
        database.markFoldersChanged();
    }
    return error;
}

using Operation = std::optional<FontManagerError> (*)(FontDatabase::Access&, const FileURL&,
                                                      std::uint32_t);

// The whole batch runs under one hold of the lock. errors is cleared first, and a failing URL does
// not stop the rest. The result is true only when no URL failed, so an empty span gives true.
bool forEachURL(std::span<const FileURL> urls, std::uint32_t scope,
                std::vector<FontManagerError>& errors, Operation operation) {
    errors.clear();
    FontDatabase::Access database(FontDatabase::shared());
    for (std::size_t index = 0; index < urls.size(); ++index) {
        if (auto error = operation(database, urls[index], scope)) {
            error->urlIndex = index;
            errors.push_back(std::move(*error));
        }
    }
    return errors.empty();
}

// error may be null; a failure is then reported only by the false result.
bool forOneURL(const FileURL& url, std::uint32_t scope, FontManagerError* error,
               Operation operation) {
    FontDatabase::Access database(FontDatabase::shared());
    auto failure = operation(database, url, scope);
    if (failure && error != nullptr) {
        *error = std::move(*failure);
    }
    return !failure;
}

}  // namespace

bool registerFontsForURLs(std::span<const FileURL> urls, std::uint32_t scope,
                          std::vector<FontManagerError>& errors) {
    return forEachURL(urls, scope, errors, registerLocked);
}

bool registerFontForURL(const FileURL& url, std::uint32_t scope, FontManagerError* error) {
    return forOneURL(url, scope, error, registerLocked);
}

bool unregisterFontsForURLs(std::span<const FileURL> urls, std::uint32_t scope,
                            std::vector<FontManagerError>& errors) {
    return forEachURL(urls, scope, errors, unregisterLocked);
}

bool unregisterFontForURL(const FileURL& url, std::uint32_t scope, FontManagerError* error) {
    return forOneURL(url, scope, error, unregisterLocked);
}

// The lock is taken here too because the process-scope set is shared with registering threads.
FontScope getScopeForURL(const FileURL& url) {
    FontDatabase::Access database(FontDatabase::shared());
    return scopeOf(database, url.path());
}

}  // namespace typehostmac::platform::font_manager
