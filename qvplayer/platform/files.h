#pragma once

// Files and folders as core needs them. Every failure is raised as
// std::filesystem::filesystem_error carrying the operating system's message and the path, unless a
// function says otherwise.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qvplayer::platform {

// A file opened for whole-file reading (symbolic links to it are followed).
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    [[nodiscard]] std::uint64_t Size() const;
    // Fills `bytes` from `offset` on; raises when the file ends before.
    void ReadExactly(std::span<std::uint8_t> bytes, std::uint64_t offset = 0);

private:
    std::filesystem::path path_;
    int fd_;
};

// Writes a new file under a temporary name beside `target` and renames it over `target` only in
// Commit, once every byte has been written. Until then an existing file of that name stays
// untouched; destroying an uncommitted writer removes the temporary file. When a file of that name
// exists, the new bytes are flushed to the disk before the rename, so that not even a crash can
// trade the existing file for an incomplete one.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(std::filesystem::path target);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter(ReplacingFileWriter&&) = delete;
    ReplacingFileWriter& operator=(ReplacingFileWriter&&) = delete;

    void Write(std::span<const std::uint8_t> bytes);
    void Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_;
    bool replacesExistingFile_;
};

enum class EntryType { Missing, RegularFile, Folder, SymbolicLink, Other };

// The type of the entry itself: a symbolic link is reported as such, never as its target.
[[nodiscard]] EntryType EntryTypeOf(const std::filesystem::path& path);

struct FolderEntry {
    std::string name;
    bool isFolder;  // a real folder; a link to a folder is not one
};

// The entries of a folder except "." and "..", in the order the system lists them.
[[nodiscard]] std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

// A regular file opened for reading and writing without following a symbolic link (a link at the
// path is refused). Used to replace a file's bytes where they lie on disk.
class FileInPlace {
public:
    explicit FileInPlace(const std::filesystem::path& path);
    ~FileInPlace();
    FileInPlace(const FileInPlace&) = delete;
    FileInPlace& operator=(const FileInPlace&) = delete;
    FileInPlace(FileInPlace&&) = delete;
    FileInPlace& operator=(FileInPlace&&) = delete;

    [[nodiscard]] std::vector<std::uint8_t> ReadAll();
    // Writes `bytes` from offset 0 over the former content and flushes them to the disk.
    void OverwriteAndFlush(std::span<const std::uint8_t> bytes);

private:
    std::filesystem::path path_;
    int fd_;
};

// Read-only maps to the owner's write permission. Returns false when nothing exists at the path or
// the permission cannot be changed. A symbolic link has no permissions of its own: it is left as
// it is (and its target too) and counts as success.
[[nodiscard]] bool SetReadOnly(const std::filesystem::path& path, bool readOnly);

// Removes a file or a symbolic link (never its target); false when that fails.
bool RemoveEntry(const std::filesystem::path& path) noexcept;

}  // namespace qvplayer::platform
