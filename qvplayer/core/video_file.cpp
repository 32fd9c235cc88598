#include "core/video_file.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

// Bytes read, transformed and written at a time during encryption.
constexpr std::uint64_t kEncryptionPiece = 1U << 20U;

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

    // The file goes through a buffer of a fixed size: read, transformed and written piece by
    // piece into the temporary file, which takes the output's name only after Transformed. Memory
    // stays small whatever the size, and the bytes never leave the processor's caches.
    platform::InputFile input(source);
    const std::uint64_t size = input.Size();
    KeystreamXor transform(BuildKeystream(password, key), size, sink);
    fs::path output = EncryptedFileName(source);
    platform::ReplacingFileWriter writer(output);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(size, kEncryptionPiece)));
    for (std::uint64_t offset = 0; offset < size; offset += buffer.size()) {
        const std::span<std::uint8_t> piece(
            buffer.data(),
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset)));
        input.ReadExactly(piece, offset);
        transform.Apply(piece);
        writer.Write(piece);
    }
    sink.Transformed();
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
