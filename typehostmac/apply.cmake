# Applying a font in running applications: dispatch, the nine appliers, AppleScript, running
# applications, automation consent, preferred languages and the main queue. Included at the end
# of CMakeLists.txt.

find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(TYPEHOSTMAC_APPLY REQUIRED IMPORTED_TARGET libplist-2.0 glib-2.0)

target_sources(typehostmac_core PRIVATE
    ApplyFontDispatch.cpp
    KeynoteMenuAction.cpp
    Common/AppleScriptManager.cpp
    Common/ApplicationManager.cpp
    ApplicationManager/ScriptText.cpp
    ApplicationManager/PreparedScript.cpp
    ApplicationManager/PhotoshopManager.cpp
    ApplicationManager/IllustratorManager.cpp
    ApplicationManager/InDesignManager.cpp
    ApplicationManager/AfterEffectsManager.cpp
    ApplicationManager/WordManager.cpp
    ApplicationManager/PowerPointManager.cpp
    ApplicationManager/KeynoteManager.cpp
    ApplicationManager/WpsOfficeManager.cpp
    ApplicationManager/SketchPlugin.cpp
    ApplicationManager/SketchManager.cpp
    platform/linux/AppleScript.cpp
    platform/linux/AutomationConsent.cpp
    platform/linux/MainQueue.cpp
    platform/linux/PreferredLanguages.cpp
    platform/linux/RunningApplications.cpp
)
target_link_libraries(typehostmac_core PUBLIC nlohmann_json::nlohmann_json PkgConfig::TYPEHOSTMAC_APPLY)

# The exports live in the shared library itself, beside the frame's.
target_sources(typehostmac PRIVATE ApplyExports.cpp)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/apply/CMakeLists.txt)
    add_subdirectory(tests/apply)
endif()
