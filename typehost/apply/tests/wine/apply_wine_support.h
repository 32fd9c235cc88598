// Test support for ApplyFont under Wine: calling the export as a host does, catching its log
// lines, registering stand-in automation classes, and stand-in application processes.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace typehost::testing_support {

// Calls typehost.dll's ApplyFont with a writable copy of the request; the reply text.
std::string ApplyFont(const std::string& request);

// Everything written to the process's standard output while it lives (by us or by the DLL).
class StdoutCapture {
public:
    StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    ~StdoutCapture();
    std::string Finish();

private:
    std::filesystem::path file_;
    int savedStdout_ = -1;
};

// A program identifier registered for the current user for as long as the object lives,
// optionally with a local server command line for its class.
class RegisteredClass {
public:
    RegisteredClass(std::wstring programId, std::wstring classId,
                    std::optional<std::wstring> localServer = std::nullopt);
    RegisteredClass(const RegisteredClass&) = delete;
    RegisteredClass& operator=(const RegisteredClass&) = delete;
    ~RegisteredClass();
    [[nodiscard]] CLSID ClassId() const;

private:
    std::wstring programId_;
    std::wstring classId_;
};

// A fresh folder under the temporary folder, removed with its content at the end. Its name has
// no digits, so version texts such as "2020" occur only where a test puts them.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A stand-in application: the launch recorder copied to `executable` and left running.
class RunningApplication {
public:
    explicit RunningApplication(const std::filesystem::path& executable, bool suspended = false);
    RunningApplication(const RunningApplication&) = delete;
    RunningApplication& operator=(const RunningApplication&) = delete;
    ~RunningApplication();
    [[nodiscard]] DWORD ProcessId() const { return process_.dwProcessId; }

private:
    PROCESS_INFORMATION process_{};
};

// How a stand-in was launched: its own path and its arguments, one per entry.
struct LaunchRecord {
    std::string program;
    std::string commandLine;
    std::vector<std::string> arguments;
};
std::optional<LaunchRecord> WaitForLaunch(const std::filesystem::path& executable,
                                          std::chrono::seconds patience = std::chrono::seconds(20));
[[nodiscard]] bool WasLaunched(const std::filesystem::path& executable);

// Whether process `a` comes before process `b` in a process snapshot's order.
bool ListedBefore(DWORD a, DWORD b);

// Ends the processes whose executable lies under `folder`: those a test started, directly or
// through ApplyFont.
void EndProcessesUnder(const std::filesystem::path& folder);

std::filesystem::path TestProgramFolder();
std::filesystem::path RoamingAppData();
std::optional<std::string> ReadBytes(const std::filesystem::path& file);
// Waits until `file` holds a line equal to `line`; the whole text at that point (or at the end).
std::string WaitForLine(const std::filesystem::path& file, const std::string& line,
                        std::chrono::seconds patience = std::chrono::seconds(30));
std::vector<std::string> Lines(const std::string& text);
// Folder paths as the DLL sees them: ANSI text.
std::string Ansi(const std::filesystem::path& path);

}  // namespace typehost::testing_support
