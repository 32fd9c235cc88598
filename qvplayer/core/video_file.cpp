#include "core/video_file.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "core/keystream.h"
#include "platform/files.h"

namespace qvplayer {
namespace {

namespace fs = std::filesystem;

// The test is on the whole path, not on its extension: "clips.mp4/trip.avi" passes.
bool PathContains(const fs::path& path, std::string_view lowerNeedle) {
    std::string text = path.string();
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text.find(lowerNeedle) != std::string::npos;
}

}  // namespace

EncryptResult EncryptVideoFile(const fs::path& source, std::u16string_view password,
                               std::u16string_view confirmation, std::u16string_view key,
                               ProgressSink& sink) {
    if (!PathContains(source, ".mp4")) {
        return {EncryptOutcome::NotMp4, {}};
    }
    if (password.empty() || password != confirmation) {
        return {EncryptOutcome::PasswordMismatch, {}};
    }
    sink.Started(source.filename());

    platform::InputFile input(source);
    const auto size = static_cast<std::size_t>(input.Size());
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const std::span<std::uint8_t> view(bytes.get(), size);
    input.ReadExactly(view);

    XorWithKeystream(view, BuildKeystream(password, key), sink);
    sink.Transformed();

    fs::path output = EncryptedFileName(source);
    platform::ReplacingFileWriter writer(output);
    writer.Write(view);
    writer.Commit();
    return {EncryptOutcome::Encrypted, std::move(output)};
}

DecryptOutcome DecryptVideoFile(const fs::path& source, std::u16string_view password,
                                std::u16string_view key, ProgressSink& sink,
                                CurrentVideo& current) {
    if (!PathContains(source, ".qv")) {
        return DecryptOutcome::NotEncryptedVideo;
    }
    if (password.empty()) {
        return DecryptOutcome::NoPassword;
    }
    sink.Started(source.filename());

    // Deciphered where it will be served from: the video is held once, never copied.
    platform::InputFile input(source);
    auto video = std::make_unique<VideoBuffer>(input.Size());
    const std::span<std::uint8_t> view(video->data(), static_cast<std::size_t>(video->size()));
    input.ReadExactly(view);

    XorWithKeystream(view, BuildKeystream(password, key), sink);
    current.Replace(std::move(video));
    sink.Transformed();
    return DecryptOutcome::Decrypted;
}

fs::path EncryptedFileName(const fs::path& source) {
    fs::path output = source;
    output.remove_filename();  // keeps the folder's final separator
    output += "加密";
    output += source.filename();
    output.replace_extension(".qv");
    return output;
}

}  // namespace qvplayer
