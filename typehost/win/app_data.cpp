/*
 * Looks up the current user's roaming and local app-data folders and the fonts folder through the
 * shell, each in a MAX_PATH buffer.
 */
#include "win/app_data.h"

#include <windows.h>

#include <shlobj.h>

namespace typehost {
namespace {

std::string SpecialFolderA(int csidl) {
    char folder[MAX_PATH] = {};
    // FALSE asks the shell not to create the folder; a failed lookup gives "".
    if (SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) == FALSE) {
        return {};
    }
    return folder;
}

}  // namespace

std::wstring RoamingAppDataFolderW() {
    wchar_t folder[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE) == FALSE) {
        return {};
    }
    return folder;
}

std::string RoamingAppDataFolderA() {
    return SpecialFolderA(CSIDL_APPDATA);
}

std::string LocalAppDataFolderA() {
    return SpecialFolderA(CSIDL_LOCAL_APPDATA);
}

std::string SystemFontsFolderA() {
    return SpecialFolderA(CSIDL_FONTS);
}

}  // namespace typehost
