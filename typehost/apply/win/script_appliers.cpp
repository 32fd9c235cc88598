#include "apply/win/script_appliers.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string_view>

#include "apply/portable/apply_replies.h"
#include "apply/portable/apply_route.h"
#include "apply/portable/script_texts.h"
#include "apply/win/owned_handle.h"
#include "apply/win/process_finder.h"
#include "portable/reply.h"
#include "win/app_data.h"
#include "win/boundary.h"
#include "win/path_join.h"

namespace typehost {
namespace {

// "<roaming app data>\Glyphvale\<name>"; nullopt when it would not fit MAX_PATH.
std::optional<std::string> ScriptPath(std::string_view fileName) {
    return JoinWithinMaxPath({RoamingAppDataFolderA(), "\\Glyphvale\\", fileName});
}

// Rewrites the file from empty. A folder or file that cannot be written is not reported: the
// application is launched anyway and reports the missing script itself.
void WriteScript(const std::string& path, const std::string& text) {
    const OwnedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return;
    }
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The launch is a request to the shell; whether the program started is not learned here.
void Launch(const std::string& program, const std::string& parameters) {
    ShellExecuteA(nullptr, "open", program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

bool AnyPath(std::string_view /*path*/) {
    return true;
}

// Illustrator and Photoshop: the first readable process of that name runs the script itself.
const char* ApplyByScriptArgument(ReplyCode code, std::string_view spelling,
                                  std::string_view otherSpelling, std::string_view fileName,
                                  const std::string& script,
                                  const std::function<void()>& afterFirstEntry = {}) {
    const ProcessSearchResult found =
        FindRunningExecutable(spelling, otherSpelling, AnyPath, afterFirstEntry);
    if (found.outcome == ProcessSearch::NoSnapshot) {
        return StepFailureReply(code, 0);
    }
    if (found.outcome != ProcessSearch::Selected) {
        return StepFailureReply(code, 1);
    }
    const auto scriptPath = ScriptPath(fileName);
    if (!scriptPath) {
        return StepFailureReply(code, 1);
    }
    WriteScript(*scriptPath, script);
    Launch(found.executablePath, QuotedArgument(*scriptPath));
    return kEmptyReply;
}

}  // namespace

const char* ApplyInIllustrator(const std::string& postScriptName) {
    return ApplyByScriptArgument(ReplyCode::Illustrator, "Illustrator.exe", "illustrator.exe",
                                 "ai.jsx", IllustratorScript(postScriptName));
}

const char* ApplyInPhotoshop(const std::string& postScriptName) {
    return ApplyByScriptArgument(ReplyCode::Photoshop, "Photoshop.exe", "photoshop.exe", "ps.jsx",
                                 PhotoshopScript(postScriptName), [] { LogLine("ps start"); });
}

const char* ApplyInInDesign(const std::string& family, const std::string& subfamily) {
    const ProcessSearchResult found =
        FindRunningExecutable("InDesign.exe", "indesign.exe", AnyPath);
    if (found.outcome == ProcessSearch::NoSnapshot) {
        return StepFailureReply(ReplyCode::InDesign, 0);
    }
    const auto familyAndStyle = InDesignFamilyAndStyle(family, subfamily);
    const auto jsxPath = ScriptPath("id.jsx");
    const auto vbsPath = ScriptPath("id.vbs");
    if (found.outcome != ProcessSearch::Selected || !familyAndStyle || !jsxPath || !vbsPath) {
        return StepFailureReply(ReplyCode::InDesign, 1);
    }
    WriteScript(*jsxPath, InDesignScript(*familyAndStyle));
    WriteScript(*vbsPath,
                InDesignLauncherScript(InDesignProgramId(found.executablePath), *jsxPath));
    // The Windows Script Host runs the launcher, which hands id.jsx to InDesign's automation.
    Launch("wscript.exe", QuotedArgument(*vbsPath));
    return kEmptyReply;
}

const char* ApplyInAfterEffects(const std::string& postScriptName, const std::string& appTag) {
    // Without a version text there is no way to tell which After Effects is meant.
    const auto version = AfterEffectsVersion(appTag);
    if (!version) {
        return StepFailureReply(ReplyCode::InDesign, 1);
    }
    const ProcessSearchResult found =
        FindRunningExecutable("AfterFX.exe", "afterfx.exe", [&version](std::string_view path) {
            return path.find(*version) != std::string_view::npos;
        });
    switch (found.outcome) {
        case ProcessSearch::NoSnapshot:
            return StepFailureReply(ReplyCode::InDesign, 0);
        case ProcessSearch::NoReadableMatch:
            return StepFailureReply(ReplyCode::InDesign, 1);
        case ProcessSearch::NoneSelected:
            return kEmptyReply;  // After Effects runs, but not the version asked for
        case ProcessSearch::Selected:
            break;
    }
    const auto scriptPath = ScriptPath("ae.jsx");
    const auto parameters = scriptPath ? AfterEffectsParameters(*scriptPath) : std::nullopt;
    if (!parameters) {
        return StepFailureReply(ReplyCode::InDesign, 1);
    }
    WriteScript(*scriptPath, AfterEffectsScript(postScriptName));
    Launch(found.executablePath, *parameters);
    return kEmptyReply;
}

}  // namespace typehost
