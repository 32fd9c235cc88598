// Fixtures of the apply tests: temporary folders, fake application bundles that really run,
// a recording osascript on PATH, and the library loaded as a host loads it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "typehostmac.h"

namespace applytest {

namespace fs = std::filesystem;

// Lines joined with CR LF after each, as the scripts are written.
std::string crlf(std::string_view text);

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

enum class PlistFormat { xml, binary };

// NAME.app/Contents/{Info.plist, MacOS/EXECUTABLE} with a running process of that executable.
class FakeApplication {
public:
    FakeApplication(const fs::path& folder, const std::string& bundleName,
                    const std::map<std::string, std::string>& information,
                    PlistFormat format = PlistFormat::xml);
    // A process that is no bundle, known by its image name.
    static FakeApplication plainProcess(const fs::path& folder, const std::string& imageName);
    ~FakeApplication();
    FakeApplication(FakeApplication&& other) noexcept;
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;
    FakeApplication& operator=(FakeApplication&&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] const fs::path& bundle() const { return bundle_; }
    void quit();

private:
    FakeApplication() = default;
    void start(const fs::path& executable);
    pid_t pid_ = -1;
    fs::path bundle_;
};

// An `osascript` first on PATH that records each script and prints a canned reply.
class RecordingOsascript {
public:
    explicit RecordingOsascript(const fs::path& folder);

    // What the next runs print on standard output and standard error, and their exit status.
    void reply(const std::string& standardOutput, const std::string& standardError = "",
               int status = 0) const;
    // The scripts received so far, oldest first.
    [[nodiscard]] std::vector<std::string> scripts() const;
    [[nodiscard]] std::vector<std::string> arguments() const;

private:
    fs::path folder_;
};

// The built library, a fresh copy per fixture so its process-wide caches start empty.
class Library {
public:
    explicit Library(const fs::path& folder);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Replies copied at once, as a host does; nothing for a null reply.
    std::optional<std::string> applyFont(const char* fontNameInfo, const char* appTag) const;
    std::optional<std::string> applyFont0(const char* fontName, const char* appTag) const;
    std::optional<std::string> checkSIPforAppIdentifier(const char* bundleIdentifier) const;
    std::optional<std::string> test() const;

private:
    template <typename Function>
    Function symbol(const char* name) const;
    std::optional<std::string> copied(const char* reply) const;
    template <typename Call>
    std::optional<std::string> inPool(Call&& call) const;
    const char* utf8(TypehostMacString* string) const;

    void* handle_ = nullptr;
};

// Points PATH, HOME, XDG_DATA_HOME and the language variables at the test's own values.
void setEnvironment(const char* name, const std::string& value);
void unsetEnvironment(const char* name);
// Sets the preferred language through LANG only.
void setLanguage(const std::string& lang);

// The built fake application and library (paths passed in by the build).
fs::path fakeApplicationExecutable();
fs::path libraryFile();

}  // namespace applytest
