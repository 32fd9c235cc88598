// Builds font files in memory with a chosen naming table, well-formed or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace typehost::test {

struct NameRecordSpec {
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
    std::uint16_t language = 0x0409;
    std::uint16_t nameId = 1;
    std::u16string text;
};

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8U));
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value >> 16U);
    Put16(out, value & 0xFFFFU);
}

inline void Set16(Bytes& out, std::size_t at, std::uint32_t value) {
    out.at(at) = static_cast<std::uint8_t>(value >> 8U);
    out.at(at + 1) = static_cast<std::uint8_t>(value);
}

inline void Set32(Bytes& out, std::size_t at, std::uint32_t value) {
    Set16(out, at, value >> 16U);
    Set16(out, at + 2, value & 0xFFFFU);
}

// Offsets of interest inside a built font, to corrupt it on purpose.
struct FontLayout {
    std::size_t nameTableRecord = 0;  // the "name" entry of the table directory
    std::size_t nameTable = 0;        // start of the naming table
    std::size_t nameRecords = 0;      // first name record (12 bytes each)
};

// A font with one dummy table before "name", then the naming table with the given records.
inline Bytes BuildFont(const std::vector<NameRecordSpec>& records, FontLayout* layout = nullptr) {
    Bytes out;
    Put32(out, 0x00010000);
    Put16(out, 2);  // tables
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    const std::size_t directory = out.size();
    for (const char* tag : {"head", "name"}) {
        out.insert(out.end(), tag, tag + 4);
        Put32(out, 0);  // checksum
        Put32(out, 0);  // offset, set below
        Put32(out, 0);  // length
    }
    const std::size_t table = out.size();
    Set32(out, directory + 16 + 8, static_cast<std::uint32_t>(table));
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(records.size()));
    const auto storage = static_cast<std::uint32_t>(6 + 12 * records.size());
    Put16(out, storage);
    std::uint32_t stringOffset = 0;
    for (const auto& record : records) {
        Put16(out, record.platform);
        Put16(out, record.encoding);
        Put16(out, record.language);
        Put16(out, record.nameId);
        Put16(out, static_cast<std::uint32_t>(record.text.size() * 2));
        Put16(out, stringOffset);
        stringOffset += static_cast<std::uint32_t>(record.text.size() * 2);
    }
    for (const auto& record : records) {
        for (const char16_t unit : record.text) {
            Put16(out, unit);
        }
    }
    if (layout != nullptr) {
        *layout = FontLayout{directory + 16, table, table + 6};
    }
    return out;
}

}  // namespace typehost::test
