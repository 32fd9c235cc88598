// WritePsUserConfig: turns off Photoshop's warning before scripts in every installed version.
#include <windows.h>

#include <shlwapi.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "win/app_data.h"
#include "win/export.h"
#include "win/path_join.h"
#include "win/text_conversion.h"

namespace {

constexpr std::array<const char*, 10> kVersionFolders = {
    "Adobe Photoshop CC",      "Adobe Photoshop (Prerelease)", "Adobe Photoshop CC 2018",
    "Adobe Photoshop CC 2019", "Adobe Photoshop 2020",         "Adobe Photoshop 2021",
    "Adobe Photoshop 2022",    "Adobe Photoshop 2023",         "Adobe Photoshop 2024",
    "Adobe Photoshop 2025"};

constexpr std::string_view kSettingName = "WarnRunningScripts";
constexpr const char* kSettingLine = "WarnRunningScripts 0";

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// True when some line of the file mentions the setting, whatever its value. The name holds no
// line break, so a search of the whole text is the same as a search line by line.
bool MentionsSetting(const std::wstring& path) {
    const File file(_wfopen(path.c_str(), L"r"));
    if (!file) {
        return false;  // unreadable: counts as holding no setting
    }
    std::string text;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        text.append(chunk.data(), got);
    }
    return text.find(kSettingName) != std::string::npos;
}

void ConfigureVersion(const std::wstring& appData, const char* version) {
    const std::string relative =
        std::string("\\Adobe\\") + version + "\\" + version + " Settings\\";
    const auto folder =
        typehost::JoinWithinMaxPath({appData, typehost::Utf8ToWide(relative.c_str())});
    if (!folder || PathFileExistsW(folder->c_str()) == FALSE) {
        return;  // Photoshop's folders are never created here
    }
    const auto path = typehost::JoinWithinMaxPath({*folder, L"PSUserConfig.txt"});
    if (!path) {
        return;
    }
    const bool existed = PathFileExistsW(path->c_str()) != FALSE;
    if (existed && MentionsSetting(*path)) {
        return;
    }
    const File file(_wfopen(path->c_str(), L"a"));  // text mode: "\n" is written as CR LF
    if (!file) {
        return;
    }
    if (existed) {
        std::fputs("\n", file.get());
    }
    std::fputs(kSettingLine, file.get());
}

}  // namespace

TYPEHOST_EXPORT void WritePsUserConfig() {
    try {
        const std::wstring appData = typehost::RoamingAppDataFolderW();
        if (appData.empty()) {
            return;
        }
        for (const char* version : kVersionFolders) {
            ConfigureVersion(appData, version);
        }
    } catch (...) {
        // Nothing is reported to the host, which has no result to look at; it must not crash.
    }
}
