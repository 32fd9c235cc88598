// Sets the Latin and East Asian font of the selected text in PowerPoint.
#pragma once

#include <optional>
#include <string>

namespace typehostmac {

class PowerPointManager {
public:
    PowerPointManager() = delete;

    // The script's reply, or "fail: 目标程序未运行" when the application is not running.
    static std::optional<std::string> setTextFont(const std::optional<std::string>& font);
};

}  // namespace typehostmac
