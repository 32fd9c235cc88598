// GetSyncPathAsync: the font sync folder of a user name, created on first use.
#include <windows.h>

#include <shlwapi.h>

#include "portable/reply.h"
#include "win/boundary.h"
#include "win/export.h"
#include "win/sync_path.h"
#include "win/text_conversion.h"

namespace {

// Creates the missing levels top down; the leaf is created hidden. The results are not checked:
// a level that cannot be made shows up when the host uses the path.
void CreateSyncFolder(const typehost::SyncPathLevels& sync) {
    const auto& levels = sync.levels;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (PathFileExistsW(levels[i].c_str()) == FALSE) {
            CreateDirectoryW(levels[i].c_str(), nullptr);
        }
    }
    CreateDirectoryW(levels.back().c_str(), nullptr);
    SetFileAttributesW(levels.back().c_str(), FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace

TYPEHOST_EXPORT const char* GetSyncPathAsync(const char* user) {
    return typehost::ReplyOrCatch(
        [user]() -> const char* {
            // A name with a path separator or a path beyond MAX_PATH is refused; nothing is made.
            const auto sync = typehost::ComposeSyncPathLevels(user);
            if (!sync) {
                return typehost::kFailReply;
            }
            const std::wstring& path = sync->levels.back();
            // An existing folder (or file) is never touched again.
            if (PathFileExistsW(path.c_str()) == FALSE) {
                CreateSyncFolder(*sync);
            }
            return typehost::HeapReply(typehost::WideToUtf8(path.c_str()));
        },
        typehost::kFailReply);
}
