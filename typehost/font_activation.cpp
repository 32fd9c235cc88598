// LoadFontsByFilesAsync / UnloadFontsByFilesAsync: session activation of files of the sync folder.
#include <windows.h>

#include <cstdio>
#include <string>

#include "portable/list_split.h"
#include "portable/reply.h"
#include "win/boundary.h"
#include "win/export.h"
#include "win/path_join.h"
#include "win/sync_path.h"
#include "win/text_conversion.h"

namespace {

struct FontCall {
    int (*apply)(LPCWSTR path);
    const char* failureLine;
};

int AddFont(LPCWSTR path) {
    return AddFontResourceW(path);
}
int RemoveFont(LPCWSTR path) {
    return RemoveFontResourceW(path);
}

constexpr FontCall kLoad{AddFont, "Regist Font Failed:%d||%d||%s\n"};
constexpr FontCall kUnload{RemoveFont, "UnRegist Font Failed:%d||%d||%s\n"};

// True when the file was handled; false after a logged failure.
bool HandleFile(const FontCall& call, const std::wstring& syncPath, const char* name,
                int position) {
    const auto path = typehost::JoinWithinMaxPath({syncPath, L"\\", typehost::AnsiToWide(name)});
    int result = 0;
    DWORD error = ERROR_FILENAME_EXCED_RANGE;  // a path beyond MAX_PATH is refused, not cut
    if (path) {
        result = call.apply(path->c_str());
        error = GetLastError();
    }
    if (result != 0) {
        return true;
    }
    std::printf(call.failureLine, position, static_cast<int>(error), name);
    std::fflush(stdout);
    return false;
}

const char* ActivateFiles(const FontCall& call, char* files, const char* user) {
    return typehost::ReplyOrCatch(
        [&]() -> const char* {
            const auto syncPath = typehost::ComposeSyncPath(user);
            if (!syncPath) {
                return typehost::kFailReply;  // user name refused: nothing is registered
            }
            std::string failureText = typehost::kFailReply;
            bool failed = false;
            int position = 0;
            char empty[] = "";
            typehost::InPlaceTokenizer names(files != nullptr ? files : empty, '|');
            for (char* name = names.Next(); name != nullptr; name = names.Next(), ++position) {
                try {
                    if (!HandleFile(call, *syncPath, name, position)) {
                        failed = true;
                        failureText += '|';
                        failureText += std::to_string(position);
                    }
                } catch (const std::exception& failure) {
                    // This file counts as failed, without its position; the batch goes on.
                    failed = true;
                    typehost::LogLine(failure.what());
                }
            }
            // Posted, not sent: other applications refresh their font lists in their own time.
            PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
            return failed ? typehost::HeapReply(failureText) : typehost::kEmptyReply;
        },
        typehost::kFailReply);
}

}  // namespace

TYPEHOST_EXPORT const char* LoadFontsByFilesAsync(char* files, const char* user) {
    return ActivateFiles(kLoad, files, user);
}

TYPEHOST_EXPORT const char* UnloadFontsByFilesAsync(char* files, const char* user) {
    return ActivateFiles(kUnload, files, user);
}
