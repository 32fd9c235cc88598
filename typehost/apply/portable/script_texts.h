// The scripts the script appliers write. Every line ends with CR LF, the last one too; no
// byte-order mark. Font names are inserted as UTF-8, escaped for the literal that holds them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace typehost {

// Bytes in every 8-bit path and text buffer of the script appliers, terminator included.
inline constexpr std::size_t kScriptBufferBytes = 260;

// ai.jsx: sets the font of every selected text range in the active document.
std::string IllustratorScript(std::string_view postScriptName);
// ps.jsx: sets the font of the active layer when it is a text layer.
std::string PhotoshopScript(std::string_view postScriptName);
// id.jsx: sets the applied font ("family<TAB>style") of the first selected object's text.
std::string InDesignScript(std::string_view familyAndStyle);
// id.vbs: has InDesign's automation object run id.jsx as JavaScript.
std::string InDesignLauncherScript(std::string_view programId, std::string_view jsxPath);
// ae.jsx: sets the font of the text document of every selected layer of the active composition.
std::string AfterEffectsScript(std::string_view postScriptName);

// InDesign's text of a face, family and style joined by one TAB; nullopt when it would not fit
// its buffer (refused rather than cut short).
std::optional<std::string> InDesignFamilyAndStyle(std::string_view family, std::string_view style);

// InDesign's program identifier for an executable path: the version folders of 2020, 2019 and
// 2018 registered their own identifiers. Checked in that order, the last match wins.
std::string InDesignProgramId(std::string_view executablePath);

// A path as one command-line argument, so a profile folder with a space in its name still works.
std::string QuotedArgument(std::string_view path);

// After Effects' parameters: run the script at this path; nullopt when they would not fit.
std::optional<std::string> AfterEffectsParameters(std::string_view scriptPath);

}  // namespace typehost
