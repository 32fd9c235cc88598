#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/cache_scrub.h"
#include "core/keystream.h"
#include "test_support.h"

namespace qvplayer {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempFolder;

using Event = std::pair<std::string, FindCode>;

// Records the callback's calls with paths relative to `root`.
struct Recorder {
    fs::path root;
    std::vector<Event> events;
    FindCallback Callback() {
        return [this](const fs::path& path, FindCode code, bool& /*stop*/) {
            events.emplace_back(path.lexically_relative(root).string(), code);
        };
    }
};

Bytes ScrubKeystream() {
    return BuildKeystream(kDefaultFixedKey, kDefaultFixedKey);
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(FindFilesRecursive, ReportsFoldersAndFilesInTheirOrder) {
    const TempFolder folder;
    testing::WriteFile(folder / "sub" / "x.DAT", "x");
    Recorder recorder{folder.path(), {}};
    // A trailing separator makes no difference.
    for (const fs::path& start : {folder.path(), fs::path(folder.path().string() + "/")}) {
        recorder.events.clear();
        EXPECT_EQ(FindFilesRecursive(start, "*.dat", recorder.Callback()), 1U);
        const std::vector<Event> expected = {{".", FindCode::FolderVisited},
                                             {"sub", FindCode::FolderVisited},
                                             {"sub/x.DAT", FindCode::FileSeen},
                                             {"sub/x.DAT", FindCode::FileMatched},
                                             {".", FindCode::FolderVisited}};
        EXPECT_EQ(recorder.events, expected);
    }
    EXPECT_EQ(static_cast<int>(FindCode::FileMatched), 0);
    EXPECT_EQ(static_cast<int>(FindCode::FolderVisited), 1);
    EXPECT_EQ(static_cast<int>(FindCode::FileSeen), 2);
}

TEST(FindFilesRecursive, MatchesTheExtensionAnywhereInTheMask) {
    struct Case {
        const char* name;
        bool withDat;
    };
    const Case cases[] = {{"a.dat", true},     {"b.DaT", true},      {"c.da", true},
                          {"d.d", true},       {"e.", true},         {".dat", true},
                          {"x.tar.dat", true}, {"player", false},    {"player.data", false},
                          {"f.at", false},     {"g.dat.txt", false}, {"h.t", false}};
    for (const auto& c : cases) {
        const TempFolder folder;
        testing::WriteFile(folder / c.name, "");
        EXPECT_EQ(FindFilesRecursive(folder.path(), "*.DAT", nullptr), c.withDat ? 1U : 0U)
            << c.name;
        EXPECT_EQ(FindFilesRecursive(folder.path(), "*.*", nullptr), 1U) << c.name;
    }
}

TEST(FindFilesRecursive, EndsQuietlyWithoutAFolder) {
    const TempFolder folder;
    Recorder recorder{folder.path(), {}};
    EXPECT_EQ(FindFilesRecursive(folder / "missing", "*.dat", recorder.Callback()), 0U);
    EXPECT_EQ(recorder.events, (std::vector<Event>{{"missing", FindCode::FolderVisited}}));
    recorder.events.clear();
    EXPECT_EQ(FindFilesRecursive("", "*.dat", recorder.Callback()), 0U);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(FindFilesRecursive, StopFlagEndsOnlyItsOwnLevel) {
    const TempFolder folder;
    for (const char* name : {"sub/a.dat", "sub/b.dat", "sub/c.dat", "z.dat"}) {
        testing::WriteFile(folder / name, "");
    }
    int seenInSub = 0;
    int seenInRoot = 0;
    const auto count = FindFilesRecursive(folder.path(), "*.dat",
                                          [&](const fs::path& path, FindCode code, bool& stop) {
                                              if (code != FindCode::FileSeen) {
                                                  return;
                                              }
                                              if (path.parent_path() == folder.path()) {
                                                  ++seenInRoot;
                                              } else {
                                                  ++seenInSub;
                                                  stop = true;
                                              }
                                          });
    EXPECT_EQ(seenInSub, 1);
    EXPECT_EQ(seenInRoot, 1);
    EXPECT_EQ(count, 2U);

    // Set when a folder is entered, the flag ends that folder's search before its first entry.
    Recorder recorder{folder.path(), {}};
    EXPECT_EQ(FindFilesRecursive(folder.path(), "*.dat",
                                 [&](const fs::path& path, FindCode code, bool& stop) {
                                     recorder.Callback()(path, code, stop);
                                     stop = true;
                                 }),
              0U);
    EXPECT_EQ(recorder.events, (std::vector<Event>{{".", FindCode::FolderVisited}}));
}

TEST(FindFilesRecursive, DropsAnEntrysErrorAndGoesOn) {
    const TempFolder folder;
    for (const char* name : {"bad.dat", "good.dat", "deeper/bad.dat", "deeper/fine.dat"}) {
        testing::WriteFile(folder / name, "");
    }
    std::vector<std::string> matched;
    const auto count = FindFilesRecursive(folder.path(), "*.dat",
                                          [&](const fs::path& path, FindCode code, bool& /*stop*/) {
                                              if (code == FindCode::FileMatched) {
                                                  matched.push_back(path.filename().string());
                                                  if (path.filename() == "bad.dat") {
                                                      throw std::runtime_error("refused");
                                                  }
                                              }
                                          });
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(matched.size(), 4U);
}

TEST(FindFilesRecursive, NeverFollowsSymbolicLinks) {
    const TempFolder folder;
    const fs::path root = folder / "cache";
    testing::WriteFile(root / "real" / "one.dat", "");
    testing::WriteFile(folder / "outside" / "two.dat", "");
    fs::create_directory_symlink(folder / "outside", root / "to-outside");
    fs::create_directory_symlink(root, root / "real" / "loop");
    Recorder recorder{root, {}};
    // Links are reported as the files they are; their names do not match the mask here.
    EXPECT_EQ(FindFilesRecursive(root, "*.dat", recorder.Callback()), 1U);
    std::vector<std::string> visited;
    std::vector<std::string> seen;
    for (const auto& [path, code] : recorder.events) {
        (code == FindCode::FolderVisited ? visited : seen).push_back(path);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"real/loop", "real/one.dat", "real/one.dat",
                                              "to-outside"}));
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "real/loop"), 0);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "to-outside"), 0);
}

TEST(ScrubCachedFile, OverwritesTheBytesWhereTheyLieThenDeletes) {
    const TempFolder folder;
    const Bytes content = testing::RandomBytes(100, 3);
    const fs::path file = folder / "player.dat";
    testing::WriteFile(file, content);
    // A second name for the same file shows what became of its bytes after the removal.
    fs::create_hard_link(file, folder / "witness");
    ::chmod(file.c_str(), 0444);

    ScrubCachedFile(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(testing::ReadFile(folder / "witness"),
              testing::XorReference(content, ScrubKeystream()));

    testing::WriteFile(folder / "empty.dat", "");
    ScrubCachedFile(folder / "empty.dat");
    EXPECT_FALSE(fs::exists(folder / "empty.dat"));
    EXPECT_NO_THROW(ScrubCachedFile(folder / "nothing-here.dat"));
}

TEST(ScrubCachedFile, RemovesALinkAndLeavesItsTarget) {
    const TempFolder folder;
    testing::WriteFile(folder / "target.mp4", "precious");
    ::chmod((folder / "target.mp4").c_str(), 0444);
    fs::create_symlink(folder / "target.mp4", folder / "player.dat");
    ScrubCachedFile(folder / "player.dat");
    EXPECT_FALSE(fs::is_symlink(folder / "player.dat"));
    EXPECT_EQ(testing::ReadFile(folder / "target.mp4"),
              Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_EQ(ModeOf(folder / "target.mp4"), 0444U);
}

// Makes removals in a folder fail: the immutable flag as root, else no write permission.
class UndeletableFolder {
public:
    explicit UndeletableFolder(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY)) {
        if (::geteuid() != 0) {
            active_ = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
            int immutable = flags_ | FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }
    ~UndeletableFolder() {
        if (active_ && ::geteuid() == 0) {
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    UndeletableFolder(const UndeletableFolder&) = delete;
    UndeletableFolder& operator=(const UndeletableFolder&) = delete;
    [[nodiscard]] bool active() const { return active_; }

private:
    int fd_;
    int flags_ = 0;
    bool active_ = false;
};

TEST(ScrubCachedFile, LeavesTheOverwrittenFileWhenItCannotBeDeleted) {
    const TempFolder folder;
    const Bytes content = testing::RandomBytes(77, 4);
    testing::WriteFile(folder / "locked" / "player.dat", content);
    const UndeletableFolder locked(folder / "locked");
    if (!locked.active()) {
        GTEST_SKIP() << "this system lets no one make a folder undeletable here";
    }
    EXPECT_NO_THROW(ScrubCachedFile(folder / "locked" / "player.dat"));
    EXPECT_EQ(testing::ReadFile(folder / "locked" / "player.dat"),
              testing::XorReference(content, ScrubKeystream()));
}

TEST(SetFileAttrs, MapsReadOnlyToTheOwnersWritePermission) {
    const TempFolder folder;
    const fs::path file = folder / "f";
    testing::WriteFile(file, "x");
    ::chmod(file.c_str(), 0664);
    EXPECT_TRUE(SetFileAttrs(file, true, true, true));
    EXPECT_EQ(ModeOf(file), 0464U);
    EXPECT_TRUE(SetFileAttrs(file, false, false, false));
    EXPECT_EQ(ModeOf(file), 0664U);
    EXPECT_TRUE(SetFileAttrs(folder.path(), true, false, false));
    EXPECT_EQ(ModeOf(folder.path()) & S_IWUSR, 0U);
    EXPECT_TRUE(SetFileAttrs(folder.path(), false, false, false));
    EXPECT_FALSE(SetFileAttrs(folder / "missing", false, false, false));
    // A link has no permissions of its own; its target is not changed through it.
    ::chmod(file.c_str(), 0444);
    fs::create_symlink(file, folder / "link");
    EXPECT_TRUE(SetFileAttrs(folder / "link", false, false, false));
    EXPECT_EQ(ModeOf(file), 0444U);
}

TEST(ScrubIfPlayer, ScrubsMatchingFilesWhosePathContainsPlayer) {
    const TempFolder folder;
    const char* scrubbed[] = {"player[1].dat", "deep/er/player.da", "playerdir/notes.dat",
                              "x/myplayer.DAT"};
    const char* kept[] = {"Player.dat", "Deep/Player.dat", "player", "player.data", "notes.dat"};
    for (const char* name : scrubbed) {
        testing::WriteFile(folder / name, "cached");
    }
    for (const char* name : kept) {
        testing::WriteFile(folder / name, "cached");
    }
    FindFilesRecursive(folder.path(), "*.dat", [](const fs::path& path, FindCode code, bool& stop) {
        ScrubIfPlayer(path, code, stop);
        EXPECT_FALSE(stop);
    });
    for (const char* name : scrubbed) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_EQ(testing::ReadFile(folder / name), Bytes({'c', 'a', 'c', 'h', 'e', 'd'})) << name;
    }
}

TEST(ScrubPlaybackCache, ScrubsTheCacheFolderAndNothingOutsideIt) {
    const TempFolder folder;
    ::setenv("XDG_CACHE_HOME", folder.path().c_str(), 1);
    const fs::path cache = folder / "qvplayer";
    EXPECT_EQ(CacheFolder(), cache);
    // The cache folder's own name contains "player", so every matching file below it is scrubbed.
    const char* scrubbed[] = {"player[1].dat", "deep/er/player.da", "Player.dat", "notes.dat"};
    const char* kept[] = {"player", "player.data", "notes.txt"};
    for (const char* name : scrubbed) {
        testing::WriteFile(cache / name, "cached");
    }
    for (const char* name : kept) {
        testing::WriteFile(cache / name, "cached");
    }
    testing::WriteFile(folder / "elsewhere" / "player.dat", "not ours");
    fs::create_symlink(folder / "elsewhere" / "player.dat", cache / "link.dat");
    fs::create_directory_symlink(folder / "elsewhere", cache / "link-to-folder");

    ScrubPlaybackCache();
    for (const char* name : scrubbed) {
        EXPECT_FALSE(fs::exists(cache / name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_EQ(testing::ReadFile(cache / name), Bytes({'c', 'a', 'c', 'h', 'e', 'd'})) << name;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache / "link.dat")));
    EXPECT_TRUE(fs::is_symlink(cache / "link-to-folder"));  // its name does not match
    EXPECT_EQ(testing::ReadFile(folder / "elsewhere" / "player.dat"),
              Bytes({'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}));
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace qvplayer
