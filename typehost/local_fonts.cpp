// GetLocalFonts: installed TrueType/OpenType files with their naming-table names.
#include <windows.h>

#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "portable/font_names.h"
#include "portable/name_table.h"
#include "portable/reply.h"
#include "win/app_data.h"
#include "win/boundary.h"
#include "win/export.h"
#include "win/path_join.h"
#include "win/text_conversion.h"

namespace {

// Carries state through EnumFontsA's LPARAM: the face names gathered so far, and the first
// exception raised while gathering them.
struct FaceCollector {
    std::vector<std::string> faces;
    std::exception_ptr failure;  // kept until GDI has returned: nothing is thrown through it
};

// GDI calls this once per face. Returning 1 asks for the next face; returning 0 after a failed
// append stops the enumeration, so no exception crosses the GDI frame.
int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA* /*metrics*/, DWORD /*type*/,
                         LPARAM context) {
    auto& collector = *reinterpret_cast<FaceCollector*>(context);
    try {
        if (font->lfFaceName[0] != '@') {  // vertical-writing variants are left out
            collector.faces.emplace_back(font->lfFaceName);
        }
        return 1;
    } catch (...) {
        collector.failure = std::current_exception();
        return 0;
    }
}

// Collects face names from the screen device context. The stored exception is rethrown only after
// ReleaseDC, so the context is given back even when collecting failed.
std::vector<std::string> EnumerateFaces() {
    FaceCollector collector;
    HDC screen = GetDC(nullptr);
    EnumFontsA(screen, nullptr, CollectFace, reinterpret_cast<LPARAM>(&collector));
    ReleaseDC(nullptr, screen);
    if (collector.failure) {
        std::rethrow_exception(collector.failure);
    }
    return std::move(collector.faces);
}

// Appends the candidate files of folder in the order the directory scan returns them.
void ScanFolder(const std::string& folder, std::vector<std::string>& files) {
    // An empty folder means there is nothing to scan; without this check the pattern would be a
    // bare "\*".
    if (folder.empty()) {
        return;
    }
    // A folder too long to take the wildcard within MAX_PATH is skipped, as is one that cannot be
    // listed.
    const auto pattern = typehost::JoinWithinMaxPath({folder, "\\*"});
    if (!pattern) {
        return;
    }
    WIN32_FIND_DATAA entry{};
    HANDLE scan = FindFirstFileA(pattern->c_str(), &entry);
    if (scan == INVALID_HANDLE_VALUE) {
        return;
    }
    // Every entry, including subfolders and "." and "..", is filtered only by the extension test;
    // a name whose joined path would exceed MAX_PATH is dropped.
    do {
        auto path = typehost::JoinWithinMaxPath({folder, "\\", entry.cFileName});
        if (path && typehost::IsCandidateFontPath(*path)) {
            files.push_back(std::move(*path));
        }
    } while (FindNextFileA(scan, &entry) != FALSE);
    FindClose(scan);
}

// Reads one font file in place, shared with other readers and writers.
class FontFile final : public typehost::ByteSource {
public:
    // A file that cannot be opened leaves INVALID_HANDLE_VALUE, which IsOpen reports and the
    // destructor skips.
    explicit FontFile(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    FontFile(FontFile&&) = delete;
    FontFile& operator=(FontFile&&) = delete;
    ~FontFile() override {
        if (IsOpen()) {
            CloseHandle(handle_);
        }
    }

    [[nodiscard]] bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Reads go through a small window, as a buffered stream would: the pieces the reader asks
    // for lie close together, and each file read costs far more than copying from the window.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Example: 16 bytes asked at 5000, outside the window, refill it from 5000 with up to 4096
        // bytes; 4 bytes asked next at 5020 are copied from window offset 20 with no file read.
        if (!WindowHolds(offset, out.size())) {
            // A piece larger than the window goes straight to the file and leaves the window as it
            // was.
            if (out.size() > window_.size()) {
                return ReadDirect(offset, out).value_or(0) == out.size();
            }
            // A failed read sets windowLength_ to 0, so no stale bytes from the earlier window are
            // served afterwards.
            const auto got = ReadDirect(offset, window_);
            windowStart_ = offset;
            windowLength_ = got.value_or(0);
            // Near the end of the file the refill returns fewer bytes, and a request that reaches
            // past them fails.
            if (!WindowHolds(offset, out.size())) {
                return false;
            }
        }
        std::memcpy(out.data(), window_.data() + (offset - windowStart_), out.size());
        return true;
    }

private:
    // Each subtraction runs only after the comparison before it rules out wrapping, so an offset
    // far from the window cannot slip through by overflow.
    [[nodiscard]] bool WindowHolds(std::uint64_t offset, std::size_t size) const {
        return offset >= windowStart_ && offset - windowStart_ <= windowLength_ &&
               size <= windowLength_ - (offset - windowStart_);
    }

    // Bytes read at offset (fewer at the end of the file), or nullopt when the read fails.
    std::optional<std::size_t> ReadDirect(std::uint64_t offset, std::span<std::uint8_t> out) {
        if (out.size() > MAXDWORD) {
            return std::nullopt;
        }
        // The position travels in the OVERLAPPED structure, split into low and high 32 bits, so no
        // shared file pointer is moved between reads.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32U);
        DWORD got = 0;
        if (ReadFile(handle_, out.data(), static_cast<DWORD>(out.size()), &got, &at) == FALSE) {
            return std::nullopt;
        }
        return got;
    }

    HANDLE handle_;
    std::array<std::uint8_t, 4096> window_{};
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

// Copies the text one code unit at a time; the UTF-16 stays intact because wchar_t is 16 bits on
// Windows.
std::wstring ToWide(const std::u16string& text) {
    return {text.begin(), text.end()};
}

// Only the family is also converted to the ANSI code page, because the face gate compares it with
// EnumFontsA's ANSI face names.
typehost::FontNameSlots ConvertNames(const typehost::NameTableTexts& names) {
    using typehost::NameKind;
    typehost::FontNameSlots slots;
    for (std::size_t language = 0; language < typehost::kNameLanguageCount; ++language) {
        const auto lang = static_cast<typehost::NameLanguage>(language);
        const std::wstring family = ToWide(names.Get(lang, NameKind::Family));
        auto& slot = slots.at(language);
        slot.familyUtf8 = typehost::WideToUtf8(family.c_str());
        slot.familyAnsi = typehost::WideToAnsi(family.c_str());
        slot.subfamily = typehost::WideToUtf8(ToWide(names.Get(lang, NameKind::Subfamily)).c_str());
        slot.fullName = typehost::WideToUtf8(ToWide(names.Get(lang, NameKind::FullName)).c_str());
        slot.postScriptName =
            typehost::WideToUtf8(ToWide(names.Get(lang, NameKind::PostScriptName)).c_str());
    }
    return slots;
}

// Files that cannot be opened, have no readable naming table or match no GDI face are skipped
// silently; the rest are appended in scan order, system folder first.
std::string ListFonts() {
    const std::vector<std::string> faces = EnumerateFaces();
    std::vector<std::string> files;
    // The machine's real fonts folder, wherever Windows lives, then the per-user one.
    ScanFolder(typehost::SystemFontsFolderA(), files);
    const std::string localAppData = typehost::LocalAppDataFolderA();
    if (!localAppData.empty()) {
        if (auto userFonts =
                typehost::JoinWithinMaxPath({localAppData, "\\Microsoft\\Windows\\Fonts"})) {
            ScanFolder(*userFonts, files);
        }
    }

    std::string reply;
    for (const std::string& path : files) {
        FontFile file(path);
        if (!file.IsOpen()) {
            continue;
        }
        const auto names = typehost::ReadNameTable(file);
        if (!names) {
            continue;
        }
        const typehost::FontNameSlots slots = ConvertNames(*names);
        if (!typehost::PassesFaceGate(slots, faces)) {
            continue;
        }
        typehost::AppendFontEntry(reply, typehost::ChooseNames(slots), path);
    }
    return reply;
}

}  // namespace

TYPEHOST_EXPORT const char* GetLocalFonts() {
    return typehost::ReplyOrCatch([]() -> const char* { return typehost::HeapReply(ListFonts()); },
                                  typehost::kEmptyReply, "error: ");
}
