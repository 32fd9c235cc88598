// The font sync folder of a user name: <roaming app data>\Glyphvale\CoreSync\plugins\livetype\r,
// or ...\Glyphvale-<user>\... for a non-empty name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace typehost {

struct SyncPathLevels {
    std::wstring baseFolder;
    std::wstring root;  // "Glyphvale" or "Glyphvale-<user>"
    // Each level's full path, top down: root, CoreSync, plugins, livetype, r (the sync path).
    std::vector<std::wstring> levels;
};

// The user name is ANSI text. nullopt when the name holds a path separator (it would lead the
// path out of the application-data folder) or the path would not fit MAX_PATH.
std::optional<SyncPathLevels> ComposeSyncPathLevels(const char* user);
// The sync path alone (the last level), same refusals.
std::optional<std::wstring> ComposeSyncPath(const char* user);

}  // namespace typehost
