// Test helper: stands in for a script-driven application. Copied under the application's
// executable name (Photoshop.exe, AfterFX.exe, ...).
//   NAME.exe --run-as-application   stays running, idle in a message loop (for at most two
//                                   minutes), so that it can be found among the processes
//   NAME.exe ANYTHING...            records how it was launched in "<its own path>.launch":
//                                   its own path, the raw command line, then one line per
//                                   argument as the C runtime splits them; then it exits
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string ToUtf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return 2;
    }
    if (count == 2 && std::wstring(arguments[1]) == L"--run-as-application") {
        LocalFree(arguments);
        // Waits for input like an application's main window loop, so that a starter's
        // WaitForInputIdle returns as soon as it is up.
        SetTimer(nullptr, 0, 120000, nullptr);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) {
        }
        return 0;
    }
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::string record = ToUtf8(self) + "\n" + ToUtf8(GetCommandLineW()) + "\n";
    for (int i = 1; i < count; ++i) {
        record += ToUtf8(arguments[i]) + "\n";
    }
    LocalFree(arguments);

    // Written aside and renamed, so a reader never sees half a record.
    const std::wstring finalPath = std::wstring(self) + L".launch";
    const std::wstring partPath = finalPath + L".part";
    const HANDLE file = CreateFileW(partPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 3;
    }
    DWORD written = 0;
    WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(partPath.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
