// The library as a host sees it: loaded with dlopen after HOME, the XDG folders and a private
// fontconfig configuration have been pointed at a temporary folder of this test process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "typehostmac.h"

namespace typehostmac::test {

struct HostLibrary {
    decltype(&::getSyncPath) getSyncPath;
    decltype(&::getSyncPath1) getSyncPath1;
    decltype(&::loadFontsByFilesToSession) loadFontsByFilesToSession;
    decltype(&::loadFontsByFiles) loadFontsByFiles;
    decltype(&::unloadFontsByFilesFromSession) unloadFontsByFilesFromSession;
    decltype(&::unloadFontsByFiles) unloadFontsByFiles;
    decltype(&::loadFontByFileToSession) loadFontByFileToSession;
    decltype(&::loadFontByFile) loadFontByFile;
    decltype(&::unloadFontByFileFromSession) unloadFontByFileFromSession;
    decltype(&::unloadFontByFile) unloadFontByFile;
    decltype(&::getSystemFontFamilies) getSystemFontFamilies;
    decltype(&::getDiskSn) getDiskSn;
    decltype(&::typehostMacAutoreleasePoolPush) poolPush;
    decltype(&::typehostMacAutoreleasePoolPop) poolPop;
    decltype(&::typehostMacStringWithUTF8String) stringWithUTF8String;
    decltype(&::typehostMacStringUTF8String) stringUTF8String;
    decltype(&::typehostMacStringRetain) stringRetain;
    decltype(&::typehostMacStringRelease) stringRelease;
    void* handle;
};

// Sets up the environment and loads the library on first use.
const HostLibrary& library();

// The temporary folder that stands in for this process's home and XDG folders.
const std::filesystem::path& testRoot();
std::filesystem::path dataHome();     // XDG_DATA_HOME
std::filesystem::path runtimeHome();  // XDG_RUNTIME_DIR
std::filesystem::path systemFonts();  // the private configuration's only system font folder

// A committed test font (make_test_fonts.py).
std::filesystem::path testFont(const std::string& name);

// Copies test fonts into the sync folder of `user` (created through getSyncPath).
std::filesystem::path syncFolderWith(const std::string& user,
                                     const std::vector<std::string>& fonts);

// "file://" and the path, with its spaces percent-encoded (test paths hold no other special bytes).
std::string fileURL(const std::filesystem::path& path);

// A reply copied at once, as a host does; nothing for a null reply.
std::optional<std::string> copied(const char* reply);
std::optional<std::string> copied(const TypehostMacString* reply);

// Output of a shell command run as a separate process with this process's environment.
std::string commandOutput(const std::string& command);

// Font files that fontconfig reports to `fc-list` in a separate process, links resolved.
std::vector<std::filesystem::path> filesListedByFcList();

// Everything written to standard error while alive.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    StderrCapture(StderrCapture&&) = delete;
    StderrCapture& operator=(StderrCapture&&) = delete;
    // Stops capturing and returns what was written.
    std::string finish();

private:
    int savedStderr_;
    std::filesystem::path file_;
    bool finished_ = false;
};

}  // namespace typehostmac::test
