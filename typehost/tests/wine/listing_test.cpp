// GetLocalFonts under Wine, over fonts installed for the test in both font folders.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dll_loader.h"
#include "wine_test_support.h"

namespace typehost::test {
namespace {

namespace fs = std::filesystem;

// Expected entries are built from this ANSI string and compared byte for byte with the reply. The
// TRUE argument lets the shell create the folder when it is missing.
std::string AnsiFolder(int csidl) {
    char folder[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, folder, csidl, TRUE);
    return folder;
}

// Cuts the reply after each "||" and keeps the delimiter, so the pieces compare equal to Entry()
// results; text after the last delimiter is dropped. Example: "a|b||c|d||x" gives "a|b||" and
// "c|d||", and an empty reply gives none.
std::vector<std::string> SplitEntries(const std::string& reply) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (std::size_t end = reply.find("||"); end != std::string::npos;
         start = end + 2, end = reply.find("||", start)) {
        entries.push_back(reply.substr(start, end + 2 - start));
    }
    return entries;
}

// Installs the fonts once for the whole suite and captures a single GetLocalFonts reply that every
// test reads.
class Listing : public testing::Test {
protected:
    static void SetUpTestSuite() {
        systemFolder_ = AnsiFolder(CSIDL_FONTS);
        userFolder_ = AnsiFolder(CSIDL_LOCAL_APPDATA) + "\\Microsoft\\Windows\\Fonts";
        const fs::path system = systemFolder_;
        const fs::path user = userFolder_;
        // copy_file does not create folders, so the per-user fonts folder must exist before
        // anything is copied into it.
        fs::create_directories(user);
        // One copy: a file from the test fonts, its name in a fonts folder, and whether GDI is
        // told about it with AddFontResourceW.
        struct Install {
            const char* source;
            fs::path target;
            bool registered;
        };
        const Install installs[] = {
            {"quillwort.ttf", system / "quillwort.ttf", true},
            {"songti_zh.ttf", system / "SONGTI_ZH.TTF", true},
            {"quillwort.ttf", system / "quillcoll.ttc", true},  // not a candidate
            {"unlisted.ttf", system / "unlisted.ttf", false},   // GDI does not know it
            {"quillwort.ttf", user / "quillwort.ttf", true},
            {"mincho_ja.ttf", user / "mincho_ja.otf", true},
            {"many_records.ttf", user / "many_records.ttf", true},
            {"mac_only.ttf", user / "mac_only.ttf", true},
            // Not registered either, but the face "Quillwort Test" is part of its family.
            {"quillwort_narrow.ttf", user / "quillwort_narrow.ttf", false},
        };
        for (const Install& install : installs) {
            // Overwriting lets the suite run again in the same prefix without copy_file throwing
            // on an existing target.
            fs::copy_file(TestFontsFolder() / install.source, install.target,
                          fs::copy_options::overwrite_existing);
            if (install.registered) {
                // AddFontResourceW returns the number of fonts added, so zero means GDI did not
                // take the file.
                ASSERT_NE(AddFontResourceW(install.target.c_str()), 0)
                    << Utf8(install.target.wstring());
            }
        }
        // Called only after every copy and registration, so the one listing sees all the installed
        // files.
        reply_ = Dll().Get<ListFn>("GetLocalFonts")();
    }

    // Example: Entry("A|B", "C:\F", "x.ttf") gives "A|B|C:\F\x.ttf||", the same shape that
    // SplitEntries cuts out.
    static std::string Entry(const std::string& names, const std::string& folder,
                             const std::string& file) {
        return names + "|" + folder + "\\" + file + "||";
    }

    // Position of an exact entry in reply order, or -1 when it is absent; comparing two positions
    // checks the order of the folders.
    static std::ptrdiff_t IndexOf(const std::string& entry) {
        const auto entries = SplitEntries(reply_);
        const auto found = std::find(entries.begin(), entries.end(), entry);
        return found == entries.end() ? -1 : found - entries.begin();
    }

    static inline std::string systemFolder_;
    static inline std::string userFolder_;
    static inline std::string reply_;
};

TEST_F(Listing, ListsEachInstalledFileWithItsPreferredNames) {
    const std::string quillwort =
        "QuillwortTest-Regular|Quillwort Test|Quillwort Test Regular|Regular";
    // The four names run PostScript name, family, full name, subfamily, as the comments below read
    // them.
    const std::vector<std::string> expected = {
        Entry(quillwort, systemFolder_, "quillwort.ttf"),
        // Chinese family and subfamily; the full name falls back to English.
        Entry("QingsongTest-Regular|\xe9\x9d\x92\xe6\x9d\xbe\xe6\xb5\x8b\xe8\xaf\x95|"
              "Qingsong Test Regular|\xe5\xb8\xb8\xe8\xa7\x84",
              systemFolder_, "SONGTI_ZH.TTF"),
        Entry(quillwort, userFolder_, "quillwort.ttf"),  // the same font in both folders
        // Japanese family, full name and subfamily; the PostScript name only exists in English.
        Entry(
            "WakabaTest-Regular|\xe8\x8b\xa5\xe8\x91\x89\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88|"
            "\xe8\x8b\xa5\xe8\x91\x89\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88 \xe6\xa8\x99\xe6\xba\x96|"
            "\xe6\xa8\x99\xe6\xba\x96",
            userFolder_, "mincho_ja.otf"),
        Entry("ManyrecordsTest-Regular|Manyrecords Test|Manyrecords Test Regular|Regular",
              userFolder_, "many_records.ttf"),
        Entry("QuillwortTestNarrow-Regular|Quillwort Test Narrow|Quillwort Test Narrow Regular|"
              "Regular",
              userFolder_, "quillwort_narrow.ttf"),
    };
    for (const std::string& entry : expected) {
        // Each entry must appear whole, its path included; the failure message prints the entire
        // reply.
        EXPECT_GE(IndexOf(entry), 0) << entry << "\nin\n" << reply_;
    }
    // The system folder comes first.
    EXPECT_LT(IndexOf(expected[1]), IndexOf(expected[2]));
    EXPECT_TRUE(reply_.ends_with("||"));
}

TEST_F(Listing, LeavesOutWhatTheGateOrTheFormatExcludes) {
    // Searching the whole reply for the file name covers both folders. unlisted.ttf was never
    // registered, quillcoll.ttc holds the same font as quillwort.ttf under a .ttc name, and
    // mac_only.ttf is registered yet must still be missing.
    for (const char* file : {"unlisted.ttf", "mac_only.ttf", "quillcoll.ttc"}) {
        EXPECT_EQ(reply_.find(file), std::string::npos) << file << "\nin\n" << reply_;
    }
}

}  // namespace
}  // namespace typehost::test
