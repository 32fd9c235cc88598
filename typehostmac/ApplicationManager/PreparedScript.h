// The per-application script caches: a template prepared once per process for the installed
// version or the user's language, then reused for every request.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace typehostmac {

class PreparedScriptCache {
public:
    // A prepared script, and whether it is final (`versionChecked` / `languageChecked`).
    struct Preparation {
        std::string script;
        bool checked = false;
    };

    // The stored script once a preparation was final; otherwise prepares (and stores) anew.
    std::string script(const std::function<Preparation()>& prepare);

private:
    std::mutex mutex_;
    bool checked_ = false;
    std::optional<std::string> executeScript_;
};

// The template with the generic application name replaced by the bundle executable of the
// running application; final only when that name could be read.
std::string versionAdaptedScript(PreparedScriptCache& cache, std::string_view runningName,
                                 std::string_view scriptTemplate, std::string_view genericName);

using InterfaceWords = std::vector<std::pair<std::string_view, std::string_view>>;

// The template in the user's first preferred language: Chinese words for "zh…", the English
// template for "en…"; any other language gets the English template for this call only.
std::string languageAdaptedScript(PreparedScriptCache& cache, std::string_view scriptTemplate,
                                  const InterfaceWords& chineseWords);

// The script with every font placeholder filled with the font as an AppleScript string.
std::string scriptWithFont(std::string_view script, std::string_view fontText);

// Reply of an applier whose application is not running.
inline constexpr std::string_view kTargetNotRunningReply = "fail: 目标程序未运行";

// The course every applier follows: when an application whose name contains `runningName` is
// running, run the script that `makeScript` prepares and reply with its reply; otherwise reply
// kTargetNotRunningReply and run nothing.
std::optional<std::string> runScriptIfRunning(std::string_view runningName,
                                              const std::function<std::string()>& makeScript);

}  // namespace typehostmac
