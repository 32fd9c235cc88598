// Finding a running application by its executable's file name, through a Tool Help snapshot.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace typehost {

enum class ProcessSearch {
    NoSnapshot,       // the process list could not be taken
    NoReadableMatch,  // no process of that name, or none whose executable path could be read
    NoneSelected,     // processes of that name run, but `selects` turned every path down
    Selected,
};

struct ProcessSearchResult {
    ProcessSearch outcome = ProcessSearch::NoSnapshot;
    std::string executablePath;  // ANSI, of the selected process
};

// Walks the snapshot in its order. An entry matches when its file name equals one of the two
// spellings exactly (case-sensitive). A matching process is opened only to read its executable
// path; one whose path cannot be read whole into a MAX_PATH buffer is passed over. The first
// readable path that `selects` accepts ends the walk. `afterFirstEntry` runs once the first entry
// has been read, before any comparison.
ProcessSearchResult FindRunningExecutable(std::string_view spelling, std::string_view otherSpelling,
                                          const std::function<bool(std::string_view)>& selects,
                                          const std::function<void()>& afterFirstEntry = {});

}  // namespace typehost
