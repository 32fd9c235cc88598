/*
 * Helpers the apply tests share: calling the exported ApplyFont on a writable copy of the request,
 * capturing standard output by pointing descriptor 1 at a temp file, registering COM classes under
 * both the per-user and the machine class roots, and starting copies of the launch recorder inside
 * temp folders that end processes running from them when destroyed. Launches show up as a
 * "<executable>.launch" file beside each copy, which WaitForLaunch polls and WasLaunched only
 * checks. Server logs are polled with WaitForLine and split with Lines. Each type that registers
 * or starts something undoes it in its destructor, so a test's objects must outlive the calls that
 * depend on them.
 */
#include "apply/tests/wine/apply_wine_support.h"

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "dll_loader.h"

namespace typehost::testing_support {
namespace {

void WriteString(HKEY root, const std::wstring& subkey, const wchar_t* valueName,
                 const std::wstring& value) {
    HKEY key = nullptr;
    // Failure to create or open the key throws, so a test stops rather than running without its
    // class.
    if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write the registry");
    }
    RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Per-user classes are the documented place (HKCU\Software\Classes, merged into
// HKEY_CLASSES_ROOT on Windows). Wine 8 reads HKEY_CLASSES_ROOT from the machine hive only, so
// in the throw-away prefix the same keys are mirrored under HKLM\Software\Classes.
const HKEY kClassRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
const std::wstring kClasses = L"Software\\Classes\\";

// Ten lowercase letters mixed from the process id and the tick count, for temp file and folder
// names.
std::string RandomLetters() {
    std::string letters;
    unsigned value = GetCurrentProcessId() * 2654435761U ^ GetTickCount();
    for (int i = 0; i < 10; ++i) {
        letters += static_cast<char>('a' + value % 26);
        value = value / 26 + static_cast<unsigned>(i) * 7919U + GetTickCount();
    }
    return letters;
}

}  // namespace

std::string ApplyFont(const std::string& request) {
    using ApplyFontFn = const char* (*)(char*);
    // Looked up once, on first use; C++ makes that static's initialization safe when threads call
    // at once.
    static const auto applyFont = typehost::test::Dll().Get<ApplyFontFn>("ApplyFont");
    // The export writes into its argument, as the in-place cut test shows, so it gets a writable,
    // NUL-terminated copy; the reply is copied into a std::string before the buffer is freed.
    std::vector<char> buffer(request.begin(), request.end());
    buffer.push_back('\0');
    return applyFont(buffer.data());
}

StdoutCapture::StdoutCapture() {
    file_ = std::filesystem::temp_directory_path() / ("stdout-" + RandomLetters() + ".txt");
    // Flushing first keeps output buffered earlier from landing in the capture file.
    std::fflush(stdout);
    savedStdout_ = _dup(1);
    const int fd = _wopen(file_.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, 0600);
    // Descriptor 1 now refers to the file; the opened descriptor is closed, since the duplicate
    // keeps the file open.
    _dup2(fd, 1);
    _close(fd);
}

std::string StdoutCapture::Finish() {
    // savedStdout_ of -1 marks a finished capture, so a second Finish, or the destructor's,
    // restores only once and just rereads the file.
    if (savedStdout_ >= 0) {
        std::fflush(stdout);
        _dup2(savedStdout_, 1);
        _close(savedStdout_);
        savedStdout_ = -1;
    }
    return ReadBytes(file_).value_or("");
}

StdoutCapture::~StdoutCapture() {
    // Restores standard output even if a test never called Finish, then deletes the file.
    Finish();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

RegisteredClass::RegisteredClass(std::wstring programId, std::wstring classId,
                                 std::optional<std::wstring> localServer)
    : programId_(std::move(programId)), classId_(std::move(classId)) {
    // Same keys under each root: ProgID\CLSID holds the class id and, with a local server,
    // CLSID\{id}\LocalServer32 holds its command line.
    for (const HKEY root : kClassRoots) {
        WriteString(root, kClasses + programId_ + L"\\CLSID", nullptr, classId_);
        if (localServer) {
            WriteString(root, kClasses + L"CLSID\\" + classId_ + L"\\LocalServer32", nullptr,
                        *localServer);
        }
    }
}

RegisteredClass::~RegisteredClass() {
    for (const HKEY root : kClassRoots) {
        for (const std::wstring& key : {kClasses + programId_, kClasses + L"CLSID\\" + classId_}) {
            // RegDeleteTreeW empties the key of subkeys and values; RegDeleteKeyW then removes the
            // key itself.
            RegDeleteTreeW(root, key.c_str());
            RegDeleteKeyW(root, key.c_str());
        }
    }
}

CLSID RegisteredClass::ClassId() const {
    CLSID id{};
    CLSIDFromString(classId_.c_str(), &id);
    return id;
}

TempFolder::TempFolder() {
    path_ = std::filesystem::temp_directory_path() / ("typehost-apply-" + RandomLetters());
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // Processes go first, since the file of a running executable cannot be deleted.
    EndProcessesUnder(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

RunningApplication::RunningApplication(const std::filesystem::path& executable, bool suspended) {
    std::filesystem::create_directories(executable.parent_path());
    // Each executable is a fresh copy of the launch recorder at the requested path, overwriting
    // any earlier copy there.
    std::filesystem::copy_file(TestProgramFolder() / "typehost_apply_launch_recorder.exe",
                               executable, std::filesystem::copy_options::overwrite_existing);
    std::wstring commandLine = L"\"" + executable.wstring() + L"\" --run-as-application";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, hence the non-const buffer.
    if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        suspended ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &process_)) {
        throw std::runtime_error("cannot start " + executable.string());
    }
    if (!suspended) {
        // Running, with its modules loaded, before any test looks for it.
        WaitForInputIdle(process_.hProcess, 5000);
        Sleep(200);
    }
}

RunningApplication::~RunningApplication() {
    // Ends the process and waits up to ten seconds for it to exit before closing both handles.
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::optional<LaunchRecord> WaitForLaunch(const std::filesystem::path& executable,
                                          std::chrono::seconds patience) {
    // The record sits beside the executable, named after it with ".launch" appended, so "x.exe" is
    // read from "x.exe.launch".
    const auto recordFile = std::filesystem::path(executable.wstring() + L".launch");
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!std::filesystem::exists(recordFile)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto lines = Lines(ReadBytes(recordFile).value_or(""));
    // A record with fewer than two lines counts as no launch; lines after the first two are the
    // arguments.
    if (lines.size() < 2) {
        return std::nullopt;
    }
    return LaunchRecord{lines[0], lines[1], {lines.begin() + 2, lines.end()}};
}

bool WasLaunched(const std::filesystem::path& executable) {
    return std::filesystem::exists(std::filesystem::path(executable.wstring() + L".launch"));
}

bool ListedBefore(DWORD a, DWORD b) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool before = false;
    // The first of the two ids met in the snapshot decides; if neither is listed the result is
    // false.
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == a || entry.th32ProcessID == b) {
            before = entry.th32ProcessID == a;
            break;
        }
    }
    CloseHandle(snapshot);
    return before;
}

void EndProcessesUnder(const std::filesystem::path& folder) {
    // The trailing backslash keeps a folder from matching a sibling whose name merely starts with
    // it; the comparison ignores case.
    const std::wstring prefix = folder.wstring() + L"\\";
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                        entry.th32ProcessID);
        if (process == nullptr) {
            continue;
        }
        wchar_t path[MAX_PATH * 4] = {};
        DWORD size = MAX_PATH * 4;
        if (QueryFullProcessImageNameW(process, 0, path, &size) &&
            _wcsnicmp(path, prefix.c_str(), prefix.size()) == 0) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

std::filesystem::path TestProgramFolder() {
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    return std::filesystem::path(self).parent_path();
}

std::filesystem::path RoamingAppData() {
    wchar_t folder[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE);
    return folder;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
    // Binary mode keeps CRLF as it is; an unopenable file gives nullopt rather than an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string WaitForLine(const std::filesystem::path& file, const std::string& line,
                        std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Polls every 50 ms and returns the whole text as soon as one line equals line exactly; at the
    // deadline it returns whatever is there, so a timeout shows up as a mismatch in the caller's
    // comparison.
    for (;;) {
        const std::string text = ReadBytes(file).value_or("");
        for (const std::string& present : Lines(text)) {
            if (present == line) {
                return text;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splits on '\n' and drops one '\r' at each line's end, so CRLF and LF files give the same
    // lines; empty text gives none, and a final newline adds no empty line.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string Ansi(const std::filesystem::path& path) {
    const std::wstring wide = path.wstring();
    // The first call measures the converted length including the terminator and the second writes
    // it; the string is one byte shorter, leaving out the NUL.
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace typehost::testing_support
