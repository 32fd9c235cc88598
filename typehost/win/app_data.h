// The current user's application-data folders, read without asking the shell to create them.
#pragma once

#include <string>

namespace typehost {

// Roaming application-data folder (CSIDL_APPDATA), UTF-16; "" when the shell cannot tell.
std::wstring RoamingAppDataFolderW();
// Roaming application-data folder (CSIDL_APPDATA), ANSI; "" when the shell cannot tell.
std::string RoamingAppDataFolderA();
// Local (non-roaming) application-data folder (CSIDL_LOCAL_APPDATA), ANSI.
std::string LocalAppDataFolderA();
// The machine's fonts folder (CSIDL_FONTS), ANSI, wherever Windows is installed.
std::string SystemFontsFolderA();

}  // namespace typehost
