// WritePsUserConfig under Wine: the settings files of the Photoshop versions found.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>
#include <string>

#include "dll_loader.h"
#include "wine_test_support.h"

namespace typehost::test {
namespace {

namespace fs = std::filesystem;

class PsUserConfig : public testing::Test {
protected:
    // Every test starts without a roaming Adobe folder, so versions made by another test never
    // show up; remove_all on a missing folder does nothing.
    void SetUp() override {
        adobe_ = SpecialFolder(CSIDL_APPDATA) / L"Adobe";
        fs::remove_all(adobe_);
    }

    // Example: for "Adobe Photoshop 2024" it gives Adobe\Adobe Photoshop 2024\Adobe Photoshop 2024
    // Settings.
    [[nodiscard]] fs::path SettingsFolder(const std::wstring& version) const {
        return adobe_ / version / (version + L" Settings");
    }

    // Creates only the folders; the returned PSUserConfig.txt path need not exist yet, which is
    // the new-file case.
    [[nodiscard]] fs::path MakeVersion(const std::wstring& version) const {
        fs::create_directories(SettingsFolder(version));
        return SettingsFolder(version) / L"PSUserConfig.txt";
    }

    static void Call() { Dll().Get<VoidFn>("WritePsUserConfig")(); }

    fs::path adobe_;
};

TEST_F(PsUserConfig, NoSettingsFolderMeansNothingIsCreated) {
    Call();
    EXPECT_FALSE(fs::exists(adobe_));
}

TEST_F(PsUserConfig, NewFilesHoldExactlyTheSettingInEveryInstalledVersion) {
    const fs::path v2023 = MakeVersion(L"Adobe Photoshop 2023");
    const fs::path v2024 = MakeVersion(L"Adobe Photoshop 2024");
    const fs::path prerelease = MakeVersion(L"Adobe Photoshop (Prerelease)");
    // The call must not create the missing settings folder inside this version folder.
    fs::create_directories(adobe_ / L"Adobe Photoshop CC 2018");  // no settings folder inside
    Call();
    for (const fs::path& file : {v2023, v2024, prerelease}) {
        // A new file holds the setting alone, with no line break before or after it.
        EXPECT_EQ(ReadFileBytes(file), "WarnRunningScripts 0") << Utf8(file.wstring());
    }
    EXPECT_FALSE(fs::exists(SettingsFolder(L"Adobe Photoshop CC 2018")));

    Call();  // a second call finds the setting and writes nothing
    EXPECT_EQ(ReadFileBytes(v2024), "WarnRunningScripts 0");
}

TEST_F(PsUserConfig, ExistingFilesGetALineBreakFirstUnlessTheyMentionTheSetting) {
    struct Case {
        const wchar_t* version;
        std::string before;
        std::string after;
    };
    // A non-empty file gains CRLF and then the setting, and so does an empty one. Any occurrence
    // of WarnRunningScripts, even inside another word, leaves the file as it is, but the match is
    // case-sensitive.
    const Case cases[] = {
        {L"Adobe Photoshop CC", "ScratchDisk 1", "ScratchDisk 1\r\nWarnRunningScripts 0"},
        {L"Adobe Photoshop 2020", "", "\r\nWarnRunningScripts 0"},
        {L"Adobe Photoshop 2021", "WarnRunningScripts 1\r\n", "WarnRunningScripts 1\r\n"},
        {L"Adobe Photoshop 2022", "a\r\nNoWarnRunningScriptsAtAll\r\nb",
         "a\r\nNoWarnRunningScriptsAtAll\r\nb"},
        {L"Adobe Photoshop 2025", "warnrunningscripts 1",
         "warnrunningscripts 1\r\nWarnRunningScripts 0"},
    };
    for (const Case& c : cases) {
        // All the files are written before a single call, which must handle every version in one
        // pass.
        WriteFileBytes(MakeVersion(c.version), c.before);
    }
    Call();
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFileBytes(SettingsFolder(c.version) / L"PSUserConfig.txt"), c.after)
            << Utf8(c.version);
    }
}

}  // namespace
}  // namespace typehost::test
