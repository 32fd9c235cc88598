/*
 * Supplies the Wine tests with prefix paths, byte-exact file access, UTF-8 text and a GDI family
 * lookup. Linux source paths reach the prefix through the Z: drive, and the file helpers use
 * binary streams so that CRLF and empty content survive unchanged.
 */
#include "wine_test_support.h"

#include <shlobj.h>

#include <fstream>
#include <iterator>

namespace typehost::test {

// Each byte is widened on its own and each '/' becomes '\'. Example: "/src/fonts" gives
// "Z:\src\fonts".
std::filesystem::path FromLinuxPath(const std::string& linuxPath) {
    std::wstring path = L"Z:";
    for (const char c : linuxPath) {
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return path;
}

std::filesystem::path TestFontsFolder() {
    return FromLinuxPath(TYPEHOST_TEST_FONTS_DIR);
}

std::filesystem::path SpecialFolder(int csidl) {
    wchar_t folder[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE);
    return folder;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as "".
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Truncation makes the file hold exactly the given bytes, with nothing left from before.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string Utf8(const std::wstring& text) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    // Length -1 counts the terminator; dropping it leaves "" for empty input.
    out.resize(static_cast<std::size_t>(bytes) - 1);
    return out;
}

namespace {

int CALLBACK MarkFound(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                       LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning zero stops the enumeration at the first match.
    return 0;
}

}  // namespace

bool GdiKnowsFamily(const std::wstring& family) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 units are copied, so the zeroed buffer stays terminated.
    family.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, MarkFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace typehost::test
