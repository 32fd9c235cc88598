// Sets the font of the selected layers in Sketch through the installed plug-in.
#pragma once

#include <optional>
#include <string>

namespace typehostmac {

class SketchManager {
public:
    SketchManager() = delete;

    // Writes the font for the plug-in and queues the menu click on the main queue; replies with
    // the empty text, or "fail: 目标程序未运行" when Sketch is not running.
    static std::optional<std::string> setTextFont(const std::optional<std::string>& font);
};

}  // namespace typehostmac
