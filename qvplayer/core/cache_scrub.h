#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/fixed_key.h"

namespace qvplayer {

// What FindFilesRecursive reports to its callback.
enum class FindCode {
    FileMatched = 0,    // a file whose extension passes the mask, after its FileSeen
    FolderVisited = 1,  // on entering a folder, and again after each of its subfolders
    FileSeen = 2,       // every file, matching or not
};

// The callback gets the path, the code and the stop flag of the folder level being searched
// (false at the start of each level). Setting the flag ends that folder's search before its next
// entry; enclosing folders go on unless their flags are set too when they report FolderVisited.
using FindCallback = std::function<void(const std::filesystem::path&, FindCode, bool& stop)>;

// The folder where cached copies of played videos could be left: $XDG_CACHE_HOME/qvplayer
// (~/.cache/qvplayer by default); empty when no such folder can be named.
[[nodiscard]] std::filesystem::path CacheFolder();

// Searches `folder` and its subfolders and returns the number of matching files. A file matches
// when its extension (from the last "." of its name, lower-cased) is non-empty and occurs in the
// lower-cased mask, or when the mask contains "*.*". Symbolic links are never followed: a link is
// reported as a file, whatever it points to, and a link to a folder is not searched. An error
// while handling one entry, the callback's included, is dropped and the search goes on (a file
// whose FileMatched call raised is not counted); an error listing a folder ends that folder's
// search. `callback` may be empty.
std::uint64_t FindFilesRecursive(const std::filesystem::path& folder, std::string_view mask,
                                 const FindCallback& callback);

// The scrubbing callback: for FileMatched and a path containing "player" (case-sensitive, the whole
// path), ScrubCachedFile. Never sets the stop flag.
void ScrubIfPlayer(const std::filesystem::path& path, FindCode code, bool& stop,
                   std::u16string_view fixedKey = kDefaultFixedKey);

// Clears the file's read-only attribute, overwrites its bytes on disk with themselves XOR-ed with
// the ASCII of EncryptTextHex(fixedKey, fixedKey), then deletes it (a failed deletion is ignored).
// Nothing at the path: nothing happens. A symbolic link, or anything else that is not a regular
// file, is removed without being opened, so a link's target is never touched. Read and write
// errors raise std::filesystem::filesystem_error.
void ScrubCachedFile(const std::filesystem::path& path,
                     std::u16string_view fixedKey = kDefaultFixedKey);

// Sets or clears read-only, hidden and system. Read-only is the owner's write permission; hidden
// and system have no counterpart here and are left alone. False when nothing exists at the path
// or the permission cannot be changed.
bool SetFileAttrs(const std::filesystem::path& path, bool readOnly, bool hidden, bool system);

// Scrubs every cached copy of a played video: FindFilesRecursive(CacheFolder(), "*.dat",
// ScrubIfPlayer).
void ScrubPlaybackCache(std::u16string_view fixedKey = kDefaultFixedKey);

}  // namespace qvplayer
