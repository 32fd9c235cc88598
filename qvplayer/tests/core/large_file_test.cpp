// Files of 2 GiB and more: sizes, indexes and progress values are 64-bit throughout.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/fixed_key.h"
#include "core/keystream.h"
#include "core/video_file.h"
#include "test_support.h"

namespace qvplayer {
namespace {

namespace fs = std::filesystem;

// The extra 4099 bytes put the marks both below and above 2^31.
constexpr std::uint64_t kSize = (1ULL << 31U) + 4099;  // past every 32-bit signed index

// Bytes written at these offsets of an otherwise sparse (zero) source.
const std::vector<std::uint64_t> kMarks = {
    0, 1, (1ULL << 31U) - 1, 1ULL << 31U, (1ULL << 31U) + 1, kSize - 1};

// A value derived from each offset and truncated to 8 bits, so a byte that lands at the wrong
// offset shows up.
std::uint8_t MarkValue(std::uint64_t offset) {
    return static_cast<std::uint8_t>(offset * 37 + 11);
}

// Counts reports and keeps only the last value, because a file this size produces over two million
// reports.
class CountingSink final : public ProgressSink {
public:
    void Progress(double value, std::string_view /*text*/) override {
        ++count;
        last = value;
    }
    std::uint64_t count = 0;
    double last = -1;
};

std::uint8_t ByteAt(int fd, std::uint64_t offset) {
    std::uint8_t byte = 0;
    EXPECT_EQ(::pread(fd, &byte, 1, static_cast<off_t>(offset)), 1);
    return byte;
}

TEST(LargeVideoFile, EncryptsAndDecryptsPastTwoGibibytes) {
    const testing::TempFolder folder;
    const fs::path source = folder / "big.mp4";
    {
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate extends the file with zeros, so only the marked bytes need to be written.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
        for (const std::uint64_t offset : kMarks) {
            const std::uint8_t value = MarkValue(offset);
            ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(offset)), 1);
        }
        ::close(fd);
    }
    const Keystream keystream = BuildKeystream(u"big secret", kDefaultFixedKey);
    // Reports fall at indexes 0, 999 and so on, so their count is kSize/999 rounded up and the
    // last one is at (count-1)*999.
    const std::uint64_t expectedReports = (kSize + 998) / 999;
    const std::uint64_t lastIndex = (expectedReports - 1) * 999;
    // This uses the same 64-bit divisor as the code under test, so the exact equality below holds
    // only if no size or index was cut to 32 bits.
    const double expectedLast =
        static_cast<double>(lastIndex) / static_cast<double>((kSize - 1) / 100 + 1);

    CountingSink sink;
    const auto encrypted =
        EncryptVideoFile(source, u"big secret", u"big secret", kDefaultFixedKey, sink);
    ASSERT_EQ(encrypted.outcome, EncryptOutcome::Encrypted);
    EXPECT_EQ(sink.count, expectedReports);
    EXPECT_EQ(sink.last, expectedLast);
    EXPECT_EQ(fs::file_size(encrypted.output), kSize);
    fs::remove(source);  // keep at most one big file on disk
    {
        const int fd = ::open(encrypted.output.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        for (const std::uint64_t offset : kMarks) {
            // Encryption is a plain XOR, so each mark must become its value XORed with the
            // keystream byte at its offset modulo the period.
            EXPECT_EQ(ByteAt(fd, offset), MarkValue(offset) ^ keystream[offset % keystream.size()])
                << offset;
        }
        const std::uint64_t unmarked = (1ULL << 31U) + 77;
        // An unmarked byte is zero, so its encrypted value must be the keystream byte itself.
        EXPECT_EQ(ByteAt(fd, unmarked), keystream[unmarked % keystream.size()]);
        ::close(fd);
    }

    // Decryption goes to memory. The decrypted bytes are read back through a snapshot of the
    // current video, not from a file.
    CurrentVideo current;
    CountingSink decryptSink;
    ASSERT_EQ(
        DecryptVideoFile(encrypted.output, u"big secret", kDefaultFixedKey, decryptSink, current),
        DecryptOutcome::Decrypted);
    EXPECT_EQ(decryptSink.count, expectedReports);
    const VideoSnapshot video = current.Snapshot();
    ASSERT_EQ(video->size(), kSize);
    for (const std::uint64_t offset : kMarks) {
        EXPECT_EQ(video->data()[offset], MarkValue(offset)) << offset;
    }
    EXPECT_EQ(video->data()[(1ULL << 31U) + 77], 0);
}

}  // namespace
}  // namespace qvplayer
