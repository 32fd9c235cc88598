/*
 * Walks a folder tree, reporting each folder and file to a callback and counting files whose
 * extension passes a mask, and uses that walk to destroy cached player files. ScrubPlaybackCache
 * searches CacheFolder for "*.dat" through ScrubIfPlayer, which sends each matching path
 * containing "player" to ScrubCachedFile; there the file's bytes are XOR-ed with a keystream built
 * from the fixed key, written back, and the file is deleted.
 */
#include "core/cache_scrub.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/keystream.h"
#include "platform/files.h"
#include "platform/user_folders.h"

namespace qvplayer {
namespace {

namespace fs = std::filesystem;

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// A substring test on the lower-cased mask: "clip.DAT" yields ".dat", which is found in "*.dat",
// so it matches; a name without a dot never matches unless the mask holds "*.*".
bool MatchesMask(std::string_view name, std::string_view lowerMask) {
    if (lowerMask.find("*.*") != std::string_view::npos) {
        return true;
    }
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    return lowerMask.find(AsciiLower(name.substr(dot))) != std::string_view::npos;
}

std::uint64_t SearchFolder(const fs::path& folder, const std::string& lowerMask,
                           const FindCallback& callback) {
    // Local to this level: a callback setting it while a subfolder is searched stops only that
    // subfolder, unless it is set again on the FolderVisited report back at this level.
    bool stop = false;
    std::uint64_t count = 0;
    const auto report = [&](const fs::path& path, FindCode code) {
        if (callback) {
            callback(path, code, stop);
        }
    };
    try {
        // An exception from this first callback is caught by the outer handler and ends this
        // folder's search with a count of 0.
        report(folder, FindCode::FolderVisited);
        for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
            if (stop) {
                break;
            }
            const fs::path path = folder / entry.name;
            try {
                if (entry.isFolder) {
                    count += SearchFolder(path, lowerMask, callback);
                    // Reported with the parent's path, not the subfolder's, so the callback sees
                    // this level's stop flag after each subfolder.
                    report(folder, FindCode::FolderVisited);
                } else {
                    report(path, FindCode::FileSeen);
                    if (MatchesMask(entry.name, lowerMask)) {
                        report(path, FindCode::FileMatched);
                        ++count;
                    }
                }
            } catch (const std::exception&) {
                // One entry that cannot be handled does not end the search.
            }
        }
    } catch (const std::exception&) {
        // A folder that cannot be listed ends its own search only.
    }
    return count;
}

}  // namespace

fs::path CacheFolder() {
    return platform::UserCacheFolder();
}

std::uint64_t FindFilesRecursive(const fs::path& folder, std::string_view mask,
                                 const FindCallback& callback) {
    std::string start = folder.string();
    // Drops one trailing separator; a root such as "/" thus becomes empty and nothing is searched.
    if (start.ends_with(fs::path::preferred_separator)) {
        start.pop_back();
    }
    if (start.empty()) {
        return 0;
    }
    return SearchFolder(start, AsciiLower(mask), callback);
}

void ScrubIfPlayer(const fs::path& path, FindCode code, bool& /*stop*/,
                   std::u16string_view fixedKey) {
    if (code == FindCode::FileMatched && path.string().find("player") != std::string::npos) {
        ScrubCachedFile(path, fixedKey);
    }
}

void ScrubCachedFile(const fs::path& path, std::u16string_view fixedKey) {
    // Read-only is cleared first so the file can be opened for the overwrite below; the result is
    // ignored, as it is for a missing path.
    SetFileAttrs(path, false, false, false);
    switch (platform::EntryTypeOf(path)) {
        case platform::EntryType::Missing:
        case platform::EntryType::Folder:
            return;
        case platform::EntryType::SymbolicLink:
        case platform::EntryType::Other:
            platform::RemoveEntry(path);
            return;
        case platform::EntryType::RegularFile:
            break;
    }
    {
        platform::FileInPlace file(path);
        std::vector<std::uint8_t> bytes = file.ReadAll();
        ProgressSink silent;
        XorWithKeystream(bytes, BuildKeystream(fixedKey, fixedKey), silent);
        file.OverwriteAndFlush(bytes);
    }
    platform::RemoveEntry(path);
}

bool SetFileAttrs(const fs::path& path, bool readOnly, bool /*hidden*/, bool /*system*/) {
    return platform::SetReadOnly(path, readOnly);
}

void ScrubPlaybackCache(std::u16string_view fixedKey) {
    FindFilesRecursive(CacheFolder(), "*.dat",
                       [fixedKey](const fs::path& path, FindCode code, bool& stop) {
                           ScrubIfPlayer(path, code, stop, fixedKey);
                       });
}

}  // namespace qvplayer
