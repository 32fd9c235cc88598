// Standard folders of the user and the file operations built on them.
#pragma once

#include <string>

namespace typehostmac::platform {

// Home folder: $HOME, else the password database entry.
std::string homeDirectory();
// Application-support folder: $XDG_DATA_HOME, else ~/.local/share.
std::string applicationSupportDirectory();
// The user's Library folder: ~/Library.
std::string libraryDirectory();
// Folder for files that live as long as the login session: $XDG_RUNTIME_DIR; empty when unset.
std::string runtimeDirectory();
// User configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::string configDirectory();

// True when anything (file, folder, link target) exists at `path`.
bool fileExistsAtPath(const std::string& path);
// Creates `path` with every missing level; true when the folder exists afterwards.
bool createDirectoryWithIntermediates(const std::string& path);

}  // namespace typehostmac::platform
