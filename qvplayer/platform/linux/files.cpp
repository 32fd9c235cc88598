/*
 * Implements the file layer on Linux with raw descriptors: each class opens one descriptor in its
 * constructor and closes it in its destructor, and every failing system call becomes a
 * filesystem_error through RaiseOsError. Reads go through ReadExactlyAt with pread at explicit
 * offsets, writes through WriteAll at the descriptor's position; both split transfers at
 * kMaxTransfer and retry on EINTR. ReplacingFileWriter expects construction, any number of Write
 * calls, then Commit; without Commit its destructor deletes the temporary file. Entry queries use
 * lstat, so links are reported rather than followed.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

namespace qvplayer::platform {
namespace {

namespace fs = std::filesystem;

// Linux moves at most this much in one read or write call.
constexpr std::size_t kMaxTransfer = 1U << 30U;

// The error code defaults to errno, so it must be taken before another call can overwrite errno;
// callers that close or unlink first save errno and pass it.
[[noreturn]] void RaiseOsError(const char* what, const fs::path& path, int error = errno) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void CloseQuietly(int fd) noexcept {
    if (fd >= 0) {
        ::close(fd);
    }
}

void ReadExactlyAt(int fd, std::span<std::uint8_t> bytes, std::uint64_t offset,
                   const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A short count from pread just continues the loop from the new done.
        const std::size_t chunk = std::min(bytes.size() - done, kMaxTransfer);
        const ssize_t got =
            ::pread(fd, bytes.data() + done, chunk, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseOsError("cannot read file", path);
        }
        // pread returns 0 at end of file, so a file shorter than offset plus the span's size
        // raises here with EIO instead of looping forever.
        if (got == 0) {
            RaiseOsError("file ended early", path, EIO);
        }
        done += static_cast<std::size_t>(got);
    }
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min(bytes.size() - done, kMaxTransfer);
        // write advances the descriptor's position, so consecutive WriteAll calls append in order;
        // a partial write resumes from done.
        const ssize_t put = ::write(fd, bytes.data() + done, chunk);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseOsError("cannot write file", path);
        }
        done += static_cast<std::size_t>(put);
    }
}

std::uint64_t SizeOf(int fd, const fs::path& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        RaiseOsError("cannot query file", path);
    }
    // Opening a folder read-only succeeds, so a folder can reach here; it is refused with EISDIR
    // instead of reporting its st_size.
    if (S_ISDIR(info.st_mode)) {
        RaiseOsError("cannot read file", path, EISDIR);
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::string RandomSuffix() {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    // sizeof counts the terminating null, so 37 - 2 = 35 is the last digit's index, giving 36
    // choices.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kDigits) - 2);
    std::string suffix(8, '0');
    for (char& c : suffix) {
        c = kDigits[pick(source)];
    }
    return suffix;
}

}  // namespace

InputFile::InputFile(const fs::path& path)
    : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
        RaiseOsError("cannot open file", path_);
    }
}

InputFile::~InputFile() {
    CloseQuietly(fd_);
}

std::uint64_t InputFile::Size() const {
    return SizeOf(fd_, path_);
}

void InputFile::ReadExactly(std::span<std::uint8_t> bytes, std::uint64_t offset) {
    ReadExactlyAt(fd_, bytes, offset, path_);
}

ReplacingFileWriter::ReplacingFileWriter(fs::path target)
    : target_(std::move(target)),
      fd_(-1),
      replacesExistingFile_(EntryTypeOf(target_) != EntryType::Missing) {
    // The temporary file lives in the target's folder so the final rename never crosses file
    // systems; it is created with the usual permissions (0666 less the umask) of a new file.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = target_;
        temporary_ += ".";
        temporary_ += RandomSuffix();
        temporary_ += ".part";
        // O_EXCL makes a name clash fail with EEXIST instead of opening another file; only that
        // case retries with a new suffix, e.g. video.qv gives video.qv.<8 digits>.part.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            RaiseOsError("cannot create file", temporary_);
        }
    }
    // After 100 clashes in a row the loop gives up with EEXIST.
    if (fd_ < 0) {
        RaiseOsError("cannot create file", temporary_, EEXIST);
    }
}

ReplacingFileWriter::~ReplacingFileWriter() {
    // fd_ is -1 once Commit has closed it, so the renamed file is left alone; a Commit that failed
    // at fdatasync still has fd_ set, and the temporary file is removed here.
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

void ReplacingFileWriter::Write(std::span<const std::uint8_t> bytes) {
    WriteAll(fd_, bytes, temporary_);
}

void ReplacingFileWriter::Commit() {
    // A full disk shows at write(). Flushing costs the disk's whole write time, so it is paid only
    // where an existing file is at stake: then a failing disk or a crash can never leave a partial
    // file in its place.
    if (replacesExistingFile_ && ::fdatasync(fd_) != 0) {
        RaiseOsError("cannot write file", temporary_);
    }
    // fd_ is cleared before close so the destructor never closes the descriptor twice nor unlinks
    // a file that close or rename already handled.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        RaiseOsError("cannot write file", temporary_, error);
    }
    // On failure the temporary file is removed and target_ keeps its former content.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        RaiseOsError("cannot replace file", target_, error);
    }
}

EntryType EntryTypeOf(const fs::path& path) {
    struct stat info {};
    // Any lstat failure, not only a missing entry, is reported as Missing.
    if (::lstat(path.c_str(), &info) != 0) {
        return EntryType::Missing;
    }
    if (S_ISLNK(info.st_mode)) {
        return EntryType::SymbolicLink;
    }
    if (S_ISDIR(info.st_mode)) {
        return EntryType::Folder;
    }
    if (S_ISREG(info.st_mode)) {
        return EntryType::RegularFile;
    }
    return EntryType::Other;
}

std::vector<FolderEntry> ListFolder(const fs::path& folder) {
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) {
        RaiseOsError("cannot list folder", folder);
    }
    const int folderFd = ::dirfd(listing.get());
    std::vector<FolderEntry> entries;
    // readdir returns null both at the end and on error, and only errno tells them apart, so errno
    // is cleared before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // A link to a folder has d_type DT_LNK and so counts as not a folder.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems leave the type out of the listing; ask without following links.
            struct stat info {};
            isFolder = ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(info.st_mode);
        }
        entries.push_back({name, isFolder});
        errno = 0;
    }
    if (errno != 0) {
        RaiseOsError("cannot list folder", folder);
    }
    return entries;
}

FileInPlace::FileInPlace(const fs::path& path)
    : path_(path), fd_(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ < 0) {
        RaiseOsError("cannot open file", path_);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(std::exchange(fd_, -1));
        RaiseOsError("cannot query file", path_, error);
    }
    // On each refusal the descriptor is closed first, since a throwing constructor runs no
    // destructor.
    if (!S_ISREG(info.st_mode)) {
        ::close(std::exchange(fd_, -1));
        RaiseOsError("not a regular file", path_, EINVAL);
    }
}

FileInPlace::~FileInPlace() {
    CloseQuietly(fd_);
}

std::vector<std::uint8_t> FileInPlace::ReadAll() {
    // The size comes from fstat at the moment of the call; if the file shrinks meanwhile,
    // ReadExactlyAt raises with EIO.
    std::vector<std::uint8_t> bytes(SizeOf(fd_, path_));
    ReadExactlyAt(fd_, bytes, 0, path_);
    return bytes;
}

void FileInPlace::OverwriteAndFlush(std::span<const std::uint8_t> bytes) {
    // Rewinding is needed because an earlier write may have moved the position; the pread in
    // ReadAll does not move it.
    if (::lseek(fd_, 0, SEEK_SET) < 0) {
        RaiseOsError("cannot write file", path_);
    }
    WriteAll(fd_, bytes, path_);
    // Without the flush a removal right after would drop the dirty pages and keep the former
    // bytes on the disk.
    if (::fdatasync(fd_) != 0) {
        RaiseOsError("cannot write file", path_);
    }
}

bool SetReadOnly(const fs::path& path, bool readOnly) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        return true;
    }
    // Only the permission bits are compared and set, e.g. 0644 with readOnly becomes 0444, and an
    // unchanged mode needs no call.
    const mode_t mode = info.st_mode & 07777;
    const mode_t wanted = readOnly ? (mode & ~mode_t{S_IWUSR}) : (mode | S_IWUSR);
    if (wanted == mode) {
        return true;
    }
    // AT_SYMLINK_NOFOLLOW keeps a link that replaced the entry meanwhile from passing the change
    // on.
    return ::fchmodat(AT_FDCWD, path.c_str(), wanted, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RemoveEntry(const fs::path& path) noexcept {
    // unlink removes the name itself, so a link goes and its target stays; a folder is refused and
    // gives false.
    return ::unlink(path.c_str()) == 0;
}

}  // namespace qvplayer::platform
