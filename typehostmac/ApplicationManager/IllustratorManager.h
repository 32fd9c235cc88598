// Sets the font of the selected text in Illustrator.
#pragma once

#include <optional>
#include <string>

namespace typehostmac {

class IllustratorManager {
public:
    IllustratorManager() = delete;

    // The script's reply, or "fail: 目标程序未运行" when the application is not running.
    static std::optional<std::string> setTextFont(const std::optional<std::string>& font);
};

}  // namespace typehostmac
