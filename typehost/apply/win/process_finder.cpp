// The ANSI process entry and module-name calls: executable names and paths are 8-bit text here,
// as the script appliers hand them to the ANSI shell call.
#undef UNICODE
#undef _UNICODE

#include "apply/win/process_finder.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <array>
#include <optional>
#include <utility>

#include "apply/win/owned_handle.h"

namespace typehost {
namespace {

// The executable path of a process, or nullopt when it cannot be opened for reading or its path
// does not fit a MAX_PATH buffer whole (one spare byte tells a full buffer from a cut-off path).
std::optional<std::string> ReadExecutablePath(DWORD processId) {
    const OwnedHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process.Valid()) {
        return std::nullopt;
    }
    std::array<char, MAX_PATH + 1> path{};
    const DWORD length =
        GetModuleFileNameExA(process.Get(), nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length + 1 > MAX_PATH) {
        return std::nullopt;
    }
    return std::string(path.data(), length);
}

}  // namespace

ProcessSearchResult FindRunningExecutable(std::string_view spelling, std::string_view otherSpelling,
                                          const std::function<bool(std::string_view)>& selects,
                                          const std::function<void()>& afterFirstEntry) {
    ProcessSearchResult result;
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid()) {
        return result;
    }
    result.outcome = ProcessSearch::NoReadableMatch;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool first = true;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more != FALSE;
         more = Process32Next(snapshot.Get(), &entry)) {
        if (std::exchange(first, false) && afterFirstEntry) {
            afterFirstEntry();
        }
        const std::string_view name(entry.szExeFile);
        if (name != spelling && name != otherSpelling) {
            continue;
        }
        auto path = ReadExecutablePath(entry.th32ProcessID);
        if (!path) {
            continue;
        }
        if (selects(*path)) {
            result.outcome = ProcessSearch::Selected;
            result.executablePath = std::move(*path);
            return result;
        }
        result.outcome = ProcessSearch::NoneSelected;
    }
    return result;
}

}  // namespace typehost
