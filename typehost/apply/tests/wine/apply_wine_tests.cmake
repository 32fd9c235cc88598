# Wine tests of ApplyFont: the real typehost.dll, stand-in automation objects and applications.

# Stand-ins started by the tests (not tests themselves). Like the applications they stand in for,
# they are window-subsystem programs: opened without a console, so no console host starts.
add_executable(typehost_apply_launch_recorder ${TYPEHOST_APPLY_DIR}/tests/helpers/launch_recorder.cpp)
target_compile_definitions(typehost_apply_launch_recorder PRIVATE UNICODE _UNICODE)
target_link_options(typehost_apply_launch_recorder PRIVATE -static -mwindows)
target_link_libraries(typehost_apply_launch_recorder PRIVATE shell32 user32)

add_library(typehost_apply_fake_automation STATIC
    ${TYPEHOST_APPLY_DIR}/tests/helpers/fake_automation.cpp)
target_link_libraries(typehost_apply_fake_automation PUBLIC typehost_win)

add_executable(typehost_apply_automation_server
    ${TYPEHOST_APPLY_DIR}/tests/helpers/automation_server.cpp)
target_link_libraries(typehost_apply_automation_server PRIVATE typehost_apply_fake_automation
                                                               user32)
target_link_options(typehost_apply_automation_server PRIVATE -static -static-libgcc
                                                             -static-libstdc++ -mwindows)

# One executable, registered once per test suite so that each stays well inside the time limit.
add_executable(typehost_apply_wine_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/dll_loader.cpp
    ${TYPEHOST_APPLY_DIR}/tests/wine/apply_wine_support.cpp
    ${TYPEHOST_APPLY_DIR}/tests/wine/com_services_ready.cpp
    ${TYPEHOST_APPLY_DIR}/tests/wine/apply_dispatch_test.cpp
    ${TYPEHOST_APPLY_DIR}/tests/wine/apply_com_test.cpp
    ${TYPEHOST_APPLY_DIR}/tests/wine/apply_script_test.cpp)
target_include_directories(typehost_apply_wine_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine)
target_link_libraries(typehost_apply_wine_tests PRIVATE typehost_apply_fake_automation gtest
                                                        gtest_main)
target_link_options(typehost_apply_wine_tests PRIVATE -static -static-libgcc -static-libstdc++)
add_dependencies(typehost_apply_wine_tests typehost typehost_apply_launch_recorder
                 typehost_apply_automation_server)

foreach(suite ApplyFontExport RunningInstanceRoute CorelDrawRoute ScriptRoute)
    set(name typehost_apply_wine.${suite})
    add_test(NAME ${name} COMMAND typehost_apply_wine_tests --gtest_filter=*${suite}.*)
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED typehost_wine
        ENVIRONMENT "${TYPEHOST_WINE_ENVIRONMENT}"
        RESOURCE_LOCK typehost_wine_prefix
        TIMEOUT 300)
endforeach()
