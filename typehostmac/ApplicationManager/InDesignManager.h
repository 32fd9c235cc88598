// Sets the font (family, TAB, style) of the selected text in InDesign.
#pragma once

#include <optional>
#include <string>

namespace typehostmac {

class InDesignManager {
public:
    InDesignManager() = delete;

    // The script's reply, or "fail: 目标程序未运行" when the application is not running.
    static std::optional<std::string> setTextFont(const std::optional<std::string>& font);
};

}  // namespace typehostmac
