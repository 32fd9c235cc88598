/*
 * Finds the "name" table through the font's table directory and reads its Windows Unicode-BMP
 * records for four name kinds in the languages of kNameLanguageIds. Each record's big-endian
 * UTF-16 is turned into char16_t text. All bytes arrive through a ByteSource by offset, and
 * MemoryByteSource serves them from a span. Any failed read, except one inside a directory cut
 * short, makes the whole table unavailable.
 */
#include "portable/name_table.h"

#include <cstring>
#include <vector>

namespace typehost {

bool MemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // The offset is checked first so that the subtraction cannot wrap; a zero-length read at
    // exactly the end succeeds and copies nothing.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        return false;
    }
    if (!out.empty()) {
        std::memcpy(out.data(), bytes_.data() + offset, out.size());
    }
    return true;
}

namespace {

constexpr std::uint64_t kTableCountOffset = 4;
constexpr std::uint64_t kTableDirectoryOffset = 12;  // after the count and 6 skipped bytes
constexpr std::size_t kTableRecordSize = 16;
constexpr std::size_t kNameHeaderSize = 6;
constexpr std::size_t kNameRecordSize = 12;
constexpr std::uint16_t kPlatformWindows = 3;
constexpr std::uint16_t kEncodingUnicodeBmp = 1;

// Example: the bytes 0x01 and 0x02 give 0x0102, which is 258.
std::uint16_t BigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8U) | bytes[1]);
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24U) |
           (static_cast<std::uint32_t>(bytes[1]) << 16U) |
           (static_cast<std::uint32_t>(bytes[2]) << 8U) | bytes[3];
}

// Each 16-byte record starts with a four-byte tag, and the table's offset sits at bytes 8 to 11; a
// partial trailing record is ignored.
std::optional<std::uint32_t> NameOffsetIn(std::span<const std::uint8_t> records) {
    for (std::size_t at = 0; at + kTableRecordSize <= records.size(); at += kTableRecordSize) {
        if (std::memcmp(records.data() + at, "name", 4) == 0) {
            return BigEndian32(records.data() + at + 8);
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> FindNameTableOffset(ByteSource& source) {
    std::array<std::uint8_t, 2> count{};
    if (!source.ReadAt(kTableCountOffset, count)) {
        return std::nullopt;
    }
    const std::uint16_t tables = BigEndian16(count.data());
    // The whole directory in one read: a file read costs far more than 16 bytes of it.
    std::vector<std::uint8_t> directory(std::size_t{tables} * kTableRecordSize);
    if (source.ReadAt(kTableDirectoryOffset, directory)) {
        return NameOffsetIn(directory);
    }
    // A directory cut short still counts when "name" comes before the cut: record by record.
    std::array<std::uint8_t, kTableRecordSize> record{};
    // Stops at the first record that cannot be read, so a "name" record beyond the cut is not
    // found.
    for (std::uint16_t i = 0; i < tables; ++i) {
        if (!source.ReadAt(kTableDirectoryOffset + std::uint64_t{i} * kTableRecordSize, record)) {
            return std::nullopt;
        }
        if (auto offset = NameOffsetIn(record)) {
            return offset;
        }
    }
    return std::nullopt;
}

// ReadNameTable drops records with any other name ID.
std::optional<std::size_t> KindOfNameId(std::uint16_t nameId) {
    switch (nameId) {
        case 1:
            return static_cast<std::size_t>(NameKind::Family);
        case 2:
            return static_cast<std::size_t>(NameKind::Subfamily);
        case 4:
            return static_cast<std::size_t>(NameKind::FullName);
        case 6:
            return static_cast<std::size_t>(NameKind::PostScriptName);
        default:
            return std::nullopt;
    }
}

std::optional<std::size_t> LanguageIndexOf(std::uint16_t languageId) {
    for (std::size_t i = 0; i < kNameLanguageIds.size(); ++i) {
        if (kNameLanguageIds.at(i) == languageId) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<NameTableTexts> ReadNameTable(ByteSource& source) {
    const auto tableOffset = FindNameTableOffset(source);
    if (!tableOffset) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kNameHeaderSize> header{};
    if (!source.ReadAt(*tableOffset, header)) {
        return std::nullopt;
    }
    // The counts sit after the header's first two bytes, which are not used.
    const std::uint16_t recordCount = BigEndian16(header.data() + 2);
    const std::uint16_t storageOffset = BigEndian16(header.data() + 4);
    if (recordCount == 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> records(std::size_t{recordCount} * kNameRecordSize);
    // All records are read in one piece, so a table cut short anywhere inside them yields nothing.
    if (!source.ReadAt(std::uint64_t{*tableOffset} + kNameHeaderSize, records)) {
        return std::nullopt;
    }

    NameTableTexts names;
    std::vector<std::uint8_t> raw;
    for (std::size_t i = 0; i < recordCount; ++i) {
        const std::uint8_t* record = records.data() + i * kNameRecordSize;
        const std::uint16_t platformId = BigEndian16(record);
        const std::uint16_t encodingId = BigEndian16(record + 2);
        const auto language = LanguageIndexOf(BigEndian16(record + 4));
        const auto kind = KindOfNameId(BigEndian16(record + 6));
        // Records on other platforms or encodings, or with other languages or name IDs, are
        // skipped rather than treated as errors.
        if (platformId != kPlatformWindows || encodingId != kEncodingUnicodeBmp || !language ||
            !kind) {
            continue;
        }
        // The byte length is halved, so an odd final byte is dropped: a length of 9 gives 4 units
        // and an 8-byte read.
        const std::size_t units = BigEndian16(record + 8) / 2U;
        const std::uint16_t stringOffset = BigEndian16(record + 10);
        // Example: a table at 1000 with storage offset 60 and string offset 20 is read from 1080.
        raw.resize(units * 2);
        // 64-bit sum: 32-bit table offset + two 16-bit offsets cannot wrap. An empty text needs
        // no read, wherever its offset points.
        if (units != 0 &&
            !source.ReadAt(std::uint64_t{*tableOffset} + storageOffset + stringOffset, raw)) {
            // One unreadable string discards every name already gathered.
            return std::nullopt;
        }
        std::u16string text(units, u'\0');
        for (std::size_t unit = 0; unit < units; ++unit) {
            text[unit] = static_cast<char16_t>(BigEndian16(raw.data() + unit * 2));
        }
        // A later record with the same language and kind replaces the earlier text.
        names.texts.at(*language).at(*kind) = std::move(text);
    }
    return names;
}

}  // namespace typehost
