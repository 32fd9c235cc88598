#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qvplayer {

// Default of the FixedKey setting: the key text given to the cipher for every video and for cache
// scrubbing. Files encrypted under one FixedKey open only under the same value.
inline constexpr std::u16string_view kDefaultFixedKey = u"Tb4nWq8sLe2zKc";

// The program's settings file: qvplayer.conf in the user's configuration folder (an INI file with
// the settings in its [General] group, as the desktop program keeps them).
[[nodiscard]] std::filesystem::path SettingsFile();

// The FixedKey setting as stored in `settingsFile`, or kDefaultFixedKey when the file or the entry
// is missing or unreadable.
[[nodiscard]] std::u16string ReadFixedKey(const std::filesystem::path& settingsFile);

}  // namespace qvplayer
