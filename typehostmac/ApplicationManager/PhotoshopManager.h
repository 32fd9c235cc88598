// Sets the font of the current text layer in Photoshop.
#pragma once

#include <optional>
#include <string>

namespace typehostmac {

class PhotoshopManager {
public:
    PhotoshopManager() = delete;

    // The script's reply, or "fail: 目标程序未运行" when the application is not running.
    static std::optional<std::string> setTextFont(const std::optional<std::string>& font);
};

}  // namespace typehostmac
