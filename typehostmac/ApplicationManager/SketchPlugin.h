// The Sketch plug-in through which the font reaches the selected layers: its folder, its files,
// and the menu script that triggers it.
#pragma once

#include <filesystem>
#include <string_view>

namespace typehostmac::sketch {

// The plug-ins folder of a Sketch version: releases whose version text begins with a digit
// above 3 keep plug-ins under Application Support, older ones in their container.
std::filesystem::path pluginsFolder(std::string_view shortVersion);

// Installs the plug-in's manifest and script when its content folder is new, then writes the
// font file; failures are not reported.
void installWithFont(const std::filesystem::path& pluginsFolder, std::string_view fontText);

// The menu script that clicks the plug-in's menu item, in the user's language.
std::string menuScript();

}  // namespace typehostmac::sketch
