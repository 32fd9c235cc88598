// Times GetLocalFonts of typehost.dll (loaded from this program's folder) and prints one line:
//   files=<candidate files> entries=<listed> best_ms=<fastest call> median_ms=<median call>
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ListFn = const char* (*)();

// Compares only the last four characters, uppercased by ASCII: "Arial.ttf" gives ".TTF" and
// counts, "a.woff" gives "woff" and does not. Names shorter than four characters never match.
bool IsFontFile(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return extension == ".TTF" || extension == ".OTF";
}

std::size_t CountFontFiles(const std::string& folder) {
    WIN32_FIND_DATAA entry{};
    // Lists every entry of the folder through a "\*" pattern, not recursing. A folder that cannot
    // be opened counts as zero files.
    HANDLE scan = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (scan == INVALID_HANDLE_VALUE) {
        return 0;
    }
    std::size_t count = 0;
    do {
        count += IsFontFile(entry.cFileName) ? 1 : 0;
    } while (FindNextFileA(scan, &entry) != FALSE);
    FindClose(scan);
    return count;
}

std::string SpecialFolderA(int csidl) {
    std::array<char, MAX_PATH> folder{};
    SHGetSpecialFolderPathA(nullptr, folder.data(), csidl, FALSE);
    return folder.data();
}

}  // namespace

int main(int argc, char** argv) {
    // A first argument sets the number of timed calls; anything atoi reads as zero or less becomes
    // 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::array<wchar_t, MAX_PATH> self{};
    GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    std::wstring dllPath(self.data());
    // Keeps the executable's folder including its trailing backslash, so typehost.dll is loaded
    // from beside this program.
    dllPath.erase(dllPath.find_last_of(L'\\') + 1);
    dllPath += L"typehost.dll";
    HMODULE dll = LoadLibraryW(dllPath.c_str());
    if (dll == nullptr) {
        std::fprintf(stderr, "cannot load typehost.dll\n");
        return 1;
    }
    const auto getLocalFonts =
        reinterpret_cast<ListFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetLocalFonts")));

    // The candidate count adds the system font folder and the per-user font folder; it is printed
    // next to the listed entries for comparison.
    const std::size_t files =
        CountFontFiles(SpecialFolderA(CSIDL_FONTS)) +
        CountFontFiles(SpecialFolderA(CSIDL_LOCAL_APPDATA) + "\\Microsoft\\Windows\\Fonts");
    std::vector<double> millis;
    std::size_t entries = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::string reply = getLocalFonts();
        const auto stop = std::chrono::steady_clock::now();
        millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        // Counts non-overlapping "||" separators, restarting each round, so the printed count
        // comes from the last call. For example, "a||b||" gives 2.
        entries = 0;
        for (std::size_t at = reply.find("||"); at != std::string::npos;
             at = reply.find("||", at + 2)) {
            ++entries;
        }
    }
    std::sort(millis.begin(), millis.end());
    // After sorting, millis[size / 2] is the middle call for an odd count (index 2 of 5) and the
    // upper middle one for an even count.
    std::printf("files=%zu entries=%zu best_ms=%.3f median_ms=%.3f\n", files, entries,
                millis.front(), millis[millis.size() / 2]);
    return 0;
}
