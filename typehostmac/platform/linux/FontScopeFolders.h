// The folders through which the session and persistent scopes publish fonts to fontconfig.
// A registered file is represented by a symbolic link to it, named after its path, so that the
// registration follows the file and a lookup needs no record of its own.
#pragma once

#include <optional>
#include <string>

namespace typehostmac::platform::detail {

// $XDG_RUNTIME_DIR/typehostmac/fonts; empty without a runtime folder.
std::string sessionFontsFolder();
// $XDG_DATA_HOME/fonts/typehostmac, inside the folder fontconfig reads for the user.
std::string persistentFontsFolder();

// Makes sure the user's fontconfig configuration reads `sessionFolder` (a conf.d file, written
// only when missing or different). False when it cannot be written.
bool ensureSessionFolderIsRead(const std::string& sessionFolder);

// True when `folder` holds the link for `path`.
bool folderHasEntry(const std::string& folder, const std::string& path);
enum class EntryResult { Done, Exists, NoPermission, Failed };
EntryResult addFolderEntry(const std::string& folder, const std::string& path);
EntryResult removeFolderEntry(const std::string& folder, const std::string& path);

// The registered file behind a link in one of the scope folders; nothing for other files.
std::optional<std::string> registeredFileOfEntry(const std::string& file);

}  // namespace typehostmac::platform::detail
