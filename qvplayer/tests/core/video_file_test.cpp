/*
 * Tests the core encryption and decryption of video files: how the output is named, the order of
 * checks made before any file is touched, the XOR of the source with the password's keystream, the
 * progress calls made through a ProgressSink, errors raised as std::filesystem::filesystem_error,
 * and how DecryptVideoFile hands the restored bytes to a CurrentVideo. RecordingSink turns each
 * sink call into a string so that whole call sequences can be compared. Its onTransformed hook
 * checks the files or the current video at the moment Transformed is called. Expected ciphertexts
 * are rebuilt separately with testing::XorReference over the keystream from BuildKeystream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/fixed_key.h"
#include "core/keystream.h"
#include "core/video_file.h"
#include "test_support.h"

namespace qvplayer {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempFolder;

// Records the calls in order; optionally runs a check at Transformed.
class RecordingSink final : public ProgressSink {
public:
    void Started(const fs::path& fileName) override {
        events.push_back("Started " + fileName.string());
    }
    // The numeric value is dropped and only the text is kept, because the expected sequences
    // compare the formatted percentages.
    void Progress(double /*value*/, std::string_view text) override {
        events.push_back("Progress " + std::string(text));
    }
    void Transformed() override {
        events.push_back("Transformed");
        // An empty std::function is skipped, so a test that sets no check only records the calls.
        if (onTransformed) {
            onTransformed();
        }
    }
    // Each entry is the call name followed by its argument, in call order.
    std::vector<std::string> events;
    std::function<void()> onTransformed;
};

// Builds the expected keystream, by default under the same kDefaultFixedKey that the encrypting
// calls pass.
Bytes Keystream(std::u16string_view password, std::u16string_view key = kDefaultFixedKey) {
    return BuildKeystream(password, key);
}

TEST(EncryptedFileName, PutsThePrefixBeforeTheNameAndReplacesTheExtension) {
    struct Case {
        const char* source;
        const char* output;
    };
    // Only the last path component changes: the prefix goes before the file name, and whatever
    // follows its last dot becomes .qv. A name that is only ".mp4" counts as all extension, and a
    // trailing dot is dropped. A folder named like a video, as in "/a.mp4/movie", is left alone,
    // and a relative path stays relative.
    const Case cases[] = {
        {"/clips/trip.mp4", "/clips/加密trip.qv"},
        {"/a.mp4/movie", "/a.mp4/加密movie.qv"},
        {"/clips.mp4/trip.avi", "/clips.mp4/加密trip.qv"},
        {"trip.MP4", "加密trip.qv"},
        {"/x/archive.tar.mp4", "/x/加密archive.tar.qv"},
        {"/x/.mp4", "/x/加密.qv"},
        {"/x/name.", "/x/加密name.qv"},
        {"/x/视频 一.mp4", "/x/加密视频 一.qv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptedFileName(c.source).string(), c.output);
    }
}

TEST(EncryptVideoFile, RefusesWithoutTouchingAnything) {
    const TempFolder folder;
    testing::WriteFile(folder / "clip.avi", "data");
    struct Case {
        fs::path source;
        std::u16string password;
        std::u16string confirmation;
        EncryptOutcome outcome;
    };
    // None of these .mp4 files exists, so every refusal must come before any file is opened.
    // NotMp4 is given when the path, the empty one included, has no ".mp4". PasswordMismatch is
    // given when the confirmation differs, case included, or when the password is empty even
    // though both match.
    const Case cases[] = {
        {folder / "clip.avi", u"pw", u"pw", EncryptOutcome::NotMp4},
        {folder / "clip.mp3", u"pw", u"pw", EncryptOutcome::NotMp4},
        {"", u"pw", u"pw", EncryptOutcome::NotMp4},
        {folder / "clip.mp4", u"pw", u"pW", EncryptOutcome::PasswordMismatch},
        {folder / "clip.mp4", u"", u"", EncryptOutcome::PasswordMismatch},
        {folder / "clip.mp4", u"pw", u"", EncryptOutcome::PasswordMismatch},
        // The path test comes first: a file that is not MP4 is refused whatever the passwords.
        {folder / "clip.avi", u"", u"x", EncryptOutcome::NotMp4},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        const EncryptResult result =
            EncryptVideoFile(c.source, c.password, c.confirmation, kDefaultFixedKey, sink);
        EXPECT_EQ(result.outcome, c.outcome) << c.source;
        // A refusal makes no sink call at all, not even Started.
        EXPECT_TRUE(sink.events.empty());
    }
    // Only the file written above remains, so neither an output nor a temporary file was created.
    EXPECT_EQ(testing::TreeListing(folder.path()), std::vector<std::string>{"clip.avi"});
}

TEST(EncryptVideoFile, WritesTheSourceXoredWithTheKeystreamAndKeepsTheSource) {
    const TempFolder folder;
    // 5000 seeded random bytes: the same data on every run, and enough of it to span several
    // progress steps.
    const Bytes source = testing::RandomBytes(5000, 1);
    // The path test is case-insensitive and looks at the whole path.
    const fs::path input = folder / "Holiday.MP4.d" / "trip.avi";
    testing::WriteFile(input, source);

    RecordingSink sink;
    const fs::path expectedOutput = folder / "Holiday.MP4.d" / "加密trip.qv";
    // The check runs inside Transformed: the output must not exist yet at that point, so
    // Transformed is called before the output appears under its final name.
    sink.onTransformed = [&] { EXPECT_FALSE(fs::exists(expectedOutput)) << "written too early"; };
    const EncryptResult result =
        EncryptVideoFile(input, u"密码pw", u"密码pw", kDefaultFixedKey, sink);

    ASSERT_EQ(result.outcome, EncryptOutcome::Encrypted);
    EXPECT_EQ(result.output, expectedOutput);
    // Compares against the plain XOR of the source with the keystream, repeated over the whole
    // length.
    EXPECT_EQ(testing::ReadFile(result.output),
              testing::XorReference(source, Keystream(u"密码pw")));
    EXPECT_EQ(testing::ReadFile(input), source);
    // The percentages fit progress reported before each 999-byte step, with two decimals: 999 /
    // 5000 = 19.98 %, 1998 / 5000 = 39.96 %, up to 4995 / 5000 = 99.90 %. Started gets the file
    // name alone, not the whole path.
    const std::vector<std::string> events = {
        "Started trip.avi",    "Progress 完成0.00%",  "Progress 完成19.98%", "Progress 完成39.96%",
        "Progress 完成59.94%", "Progress 完成79.92%", "Progress 完成99.90%", "Transformed"};
    EXPECT_EQ(sink.events, events);
    // Only the source and the output are in the folder, so no temporary file is left behind.
    EXPECT_EQ(testing::TreeListing(folder / "Holiday.MP4.d"),
              (std::vector<std::string>{"trip.avi", "加密trip.qv"}));
}

TEST(EncryptVideoFile, KeepsTheFormatOfExistingFiles) {
    // "password" under the default FixedKey: keystream "7D55C7768EE126AC", so zero bytes come out
    // as its ASCII codes, repeated.
    const TempFolder folder;
    testing::WriteFile(folder / "zeros.mp4", Bytes(40, 0));
    // ProgressSink is not abstract, so a plain instance serves as a sink whose calls go
    // unrecorded.
    ProgressSink silent;
    const auto result =
        EncryptVideoFile(folder / "zeros.mp4", u"password", u"password", kDefaultFixedKey, silent);
    // The 40 bytes are two whole 16-character repeats followed by the first 8 characters again.
    const std::string expected = "7D55C7768EE126AC7D55C7768EE126AC7D8853D8";
    EXPECT_EQ(testing::ReadFile(result.output), Bytes(expected.begin(), expected.end()));
}

TEST(EncryptVideoFile, ReplacesAnExistingOutputAndHandlesEmptyFiles) {
    const TempFolder folder;
    testing::WriteFile(folder / "empty.mp4", Bytes{});
    // The older output is longer than the new one, so the test shows that it is replaced whole and
    // does not keep its tail.
    testing::WriteFile(folder / "加密empty.qv", "an older, longer file");
    RecordingSink sink;
    const auto result =
        EncryptVideoFile(folder / "empty.mp4", u"pw", u"pw", kDefaultFixedKey, sink);
    ASSERT_EQ(result.outcome, EncryptOutcome::Encrypted);
    EXPECT_TRUE(testing::ReadFile(result.output).empty());
    // An empty source gives no Progress call, only Started and Transformed.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"Started empty.mp4", "Transformed"}));
    EXPECT_EQ(testing::TreeListing(folder.path()),
              (std::vector<std::string>{"empty.mp4", "加密empty.qv"}));
}

TEST(EncryptVideoFile, RaisesErrorsWithTheSystemsMessageAndThePath) {
    const TempFolder folder;
    ProgressSink silent;
    try {
        (void)EncryptVideoFile(folder / "missing.mp4", u"pw", u"pw", kDefaultFixedKey, silent);
        FAIL() << "no error";
    } catch (const fs::filesystem_error& error) {
        // The error names the source path and carries the system's error code and its message
        // text.
        EXPECT_EQ(error.path1(), folder / "missing.mp4");
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos);
    }
    // Nothing was created for the failed source.
    EXPECT_TRUE(fs::is_empty(folder.path()));

    // The output name is taken by a folder: the rename fails, the folder and its content stay,
    // and no temporary file is left behind.
    testing::WriteFile(folder / "a.mp4", "video");
    testing::WriteFile(folder / "加密a.qv" / "inside", "keep me");
    EXPECT_THROW((void)EncryptVideoFile(folder / "a.mp4", u"pw", u"pw", kDefaultFixedKey, silent),
                 fs::filesystem_error);
    EXPECT_EQ(testing::TreeListing(folder.path()),
              (std::vector<std::string>{"a.mp4", "加密a.qv", "加密a.qv/inside"}));
}

TEST(DecryptVideoFile, RefusesAndKeepsTheCurrentVideo) {
    // A fresh CurrentVideo whose snapshot is compared afterwards, to show that no refusal replaced
    // it.
    CurrentVideo current;
    const auto before = current.Snapshot();
    RecordingSink sink;
    EXPECT_EQ(DecryptVideoFile("/x/clip.mp4", u"pw", kDefaultFixedKey, sink, current),
              DecryptOutcome::NotEncryptedVideo);
    // An upper-case .QV passes the name check, so the empty password is what gets refused.
    EXPECT_EQ(DecryptVideoFile("/x/clip.QV", u"", kDefaultFixedKey, sink, current),
              DecryptOutcome::NoPassword);
    EXPECT_EQ(DecryptVideoFile("", u"pw", kDefaultFixedKey, sink, current),
              DecryptOutcome::NotEncryptedVideo);
    // Refusals make no sink calls.
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(current.Snapshot(), before);

    // A missing folder throws filesystem_error instead of returning an outcome, and the current
    // video still stays as it was.
    EXPECT_THROW((void)DecryptVideoFile("/nowhere/clip.qv", u"pw", kDefaultFixedKey, sink, current),
                 fs::filesystem_error);
    EXPECT_EQ(current.Snapshot(), before);
}

TEST(DecryptVideoFile, RestoresTheSourceIntoANewCurrentVideo) {
    const TempFolder folder;
    const Bytes source = testing::RandomBytes(2500, 2);
    testing::WriteFile(folder / "movie.mp4", source);
    ProgressSink silent;
    // A key other than the default is used in both directions, so both calls must pass it through
    // to the keystream.
    const std::u16string key = u"another key";
    const auto encrypted = EncryptVideoFile(folder / "movie.mp4", u"pw", u"pw", key, silent);

    CurrentVideo current;
    const VideoSnapshot old = current.Snapshot();
    RecordingSink sink;
    // Unlike in encryption, the restored video is already current when Transformed is called.
    sink.onTransformed = [&] { EXPECT_NE(current.Snapshot(), old) << "replaced too late"; };
    ASSERT_EQ(DecryptVideoFile(encrypted.output, u"pw", key, sink, current),
              DecryptOutcome::Decrypted);
    const VideoSnapshot video = current.Snapshot();
    EXPECT_EQ(Bytes(video->data(), video->data() + video->size()), source);
    // 2500 bytes in 999-byte steps: 999 / 2500 = 39.96 % and 1998 / 2500 = 79.92 %. Started gets
    // the encrypted file's name.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"Started 加密movie.qv", "Progress 完成0.00%",
                                                     "Progress 完成39.96%", "Progress 完成79.92%",
                                                     "Transformed"}));
    EXPECT_EQ(old->size(), 0U);  // a reader's earlier snapshot is untouched

    // Passwords that differ only in the high bytes of their units open each other's files.
    ASSERT_EQ(DecryptVideoFile(encrypted.output, u"\u0170\u4e77", key, silent, current),
              DecryptOutcome::Decrypted);
    // 'p' is 0x70 and 'w' is 0x77, the low bytes of U+0170 and U+4E77, so this password decrypts
    // like "pw". Only the first source.size() bytes are compared.
    EXPECT_EQ(Bytes(current.Snapshot()->data(), current.Snapshot()->data() + source.size()),
              source);

    // A wrong password is not noticed: the bytes just come out different.
    ASSERT_EQ(DecryptVideoFile(encrypted.output, u"px", key, silent, current),
              DecryptOutcome::Decrypted);
    const VideoSnapshot wrong = current.Snapshot();
    ASSERT_EQ(wrong->size(), source.size());
    EXPECT_NE(Bytes(wrong->data(), wrong->data() + wrong->size()), source);
}

}  // namespace
}  // namespace qvplayer
