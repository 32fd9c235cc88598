#pragma once

#include <filesystem>
#include <string_view>

#include "core/current_video.h"
#include "core/progress.h"

namespace qvplayer {

enum class EncryptOutcome {
    Encrypted,         // the output file was written
    NotMp4,            // the source path does not contain ".mp4"
    PasswordMismatch,  // the password is empty or differs from the confirmation
};

enum class DecryptOutcome {
    Decrypted,          // the CurrentVideo holds the deciphered bytes
    NotEncryptedVideo,  // the source path does not contain ".qv"
    NoPassword,         // the password is empty
};

struct EncryptResult {
    EncryptOutcome outcome;
    std::filesystem::path output;  // set for Encrypted
};

// Writes the source XOR-ed with the password's keystream to EncryptedFileName(source), replacing a
// file of that name. The new file appears only once it is complete: a failed write leaves neither
// a partial file nor a damaged former one. I/O errors raise std::filesystem::filesystem_error.
[[nodiscard]] EncryptResult EncryptVideoFile(const std::filesystem::path& source,
                                             std::u16string_view password,
                                             std::u16string_view confirmation,
                                             std::u16string_view key, ProgressSink& sink);

// Deciphers the source into a new buffer and puts it into `current` (the former video stays when
// reading fails). Deciphered bytes are never written to disk. A wrong password is not detected.
[[nodiscard]] DecryptOutcome DecryptVideoFile(const std::filesystem::path& source,
                                              std::u16string_view password, std::u16string_view key,
                                              ProgressSink& sink, CurrentVideo& current);

// folder/name.ext -> folder/加密name.qv (the extension is whatever follows the name's last ".").
[[nodiscard]] std::filesystem::path EncryptedFileName(const std::filesystem::path& source);

}  // namespace qvplayer
