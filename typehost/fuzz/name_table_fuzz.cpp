// Feeds arbitrary bytes as a font file to the naming-table reader and the name choice after it.
// Any read outside the input is an ASan finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "portable/font_names.h"
#include "portable/name_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read one byte past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    typehost::MemoryByteSource source(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    const auto names = typehost::ReadNameTable(source);
    if (names) {
        typehost::FontNameSlots slots;
        for (std::size_t language = 0; language < typehost::kNameLanguageCount; ++language) {
            const auto& family = names->texts.at(language).at(0);
            // Narrowed stand-in for the code-page conversion the DLL does.
            slots.at(language).familyUtf8.assign(family.begin(), family.end());
            slots.at(language).familyAnsi = slots.at(language).familyUtf8;
        }
        std::string entry;
        if (typehost::PassesFaceGate(slots, {"A"})) {
            typehost::AppendFontEntry(entry, typehost::ChooseNames(slots), "fuzz.ttf");
        }
    }
    return 0;
}
