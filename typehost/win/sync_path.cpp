/*
 * Builds the sync folder path one level at a time under the roaming app-data folder. Every
 * intermediate path is kept, so callers can create the levels in order.
 */
#include "win/sync_path.h"

#include "win/app_data.h"
#include "win/path_join.h"
#include "win/text_conversion.h"

#include <array>
#include <string_view>

namespace typehost {

std::optional<SyncPathLevels> ComposeSyncPathLevels(const char* user) {
    const std::wstring name = AnsiToWide(user);
    // Checking the converted text means a byte that is only part of a multi-byte character is not
    // mistaken for a separator.
    if (name.find_first_of(L"\\/") != std::wstring::npos) {
        return std::nullopt;
    }
    SyncPathLevels result;
    result.baseFolder = RoamingAppDataFolderW();
    result.root = name.empty() ? std::wstring(L"Glyphvale") : L"Glyphvale-" + name;

    static constexpr std::array<std::wstring_view, 4> kBelowRoot = {L"CoreSync", L"plugins",
                                                                    L"livetype", L"r"};
    // Each level is checked against MAX_PATH on its own. Since the levels only grow, the first one
    // that is too long aborts the whole path.
    auto level = JoinWithinMaxPath({result.baseFolder, L"\\", result.root});
    if (!level) {
        return std::nullopt;
    }
    result.levels.push_back(*level);
    for (const auto part : kBelowRoot) {
        level = JoinWithinMaxPath({result.levels.back(), L"\\", part});
        if (!level) {
            return std::nullopt;
        }
        result.levels.push_back(*level);
    }
    return result;
}

std::optional<std::wstring> ComposeSyncPath(const char* user) {
    auto levels = ComposeSyncPathLevels(user);
    if (!levels) {
        return std::nullopt;
    }
    return std::move(levels->levels.back());
}

}  // namespace typehost
