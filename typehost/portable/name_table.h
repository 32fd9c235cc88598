// Reader of the names a TrueType/OpenType file gives in its naming table ("name"), limited to
// Windows Unicode BMP records in Simplified Chinese, Japanese and US English.
// Every read is bounds-checked against the source: offsets and counts in the file are untrusted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace typehost {

// Random-access bytes of one font file.
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ByteSource(ByteSource&&) = delete;
    ByteSource& operator=(ByteSource&&) = delete;
    virtual ~ByteSource() = default;
    // Fills out completely from offset; false when the source cannot (short or failed read).
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// A source over bytes already in memory.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> bytes_;
};

enum class NameLanguage : std::size_t { Chinese = 0, Japanese = 1, English = 2 };
inline constexpr std::size_t kNameLanguageCount = 3;

enum class NameKind : std::size_t { Family = 0, Subfamily = 1, FullName = 2, PostScriptName = 3 };
inline constexpr std::size_t kNameKindCount = 4;

// Language ID of the naming table for each NameLanguage.
inline constexpr std::array<std::uint16_t, kNameLanguageCount> kNameLanguageIds = {0x0804, 0x0411,
                                                                                   0x0409};

// UTF-16 texts indexed [language][kind]; a name the table lacks stays empty.
struct NameTableTexts {
    std::array<std::array<std::u16string, kNameKindCount>, kNameLanguageCount> texts;

    [[nodiscard]] const std::u16string& Get(NameLanguage language, NameKind kind) const {
        return texts.at(static_cast<std::size_t>(language)).at(static_cast<std::size_t>(kind));
    }
};

// The names of the file, or nullopt when it yields no entry: a read that fails or falls outside
// the source, no "name" table, or a table with no records. A later record for the same language
// and name replaces an earlier one.
std::optional<NameTableTexts> ReadNameTable(ByteSource& source);

}  // namespace typehost
