# Wine tests of typehost.dll (cross build). See the comment at the top of typehost/CMakeLists.txt.

# GoogleTest cross-built from the Debian sources; nothing is downloaded.
set(gtest_disable_pthreads ON CACHE BOOL "Win32 threads in the cross-built GoogleTest" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
if(NOT TARGET gtest)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# One throw-away prefix per build tree, so two trees can run their tests side by side.
string(MD5 typehost_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${typehost_build_hash}" 0 12 typehost_build_hash)
set(TYPEHOST_WINE_PREFIX "/tmp/typehost-wine-${typehost_build_hash}")
find_program(TYPEHOST_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TYPEHOST_WINESERVER)
    find_program(TYPEHOST_WINESERVER NAMES wineserver REQUIRED)
endif()

# Wine would otherwise read every Linux font and skip test fonts identical to installed ones.
set(TYPEHOST_FONTCONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/fonts-none.conf)
configure_file(${CMAKE_CURRENT_LIST_DIR}/fonts-none.conf.in ${TYPEHOST_FONTCONFIG_FILE} @ONLY)

set(TYPEHOST_WINE_ENVIRONMENT
    "WINEPREFIX=${TYPEHOST_WINE_PREFIX}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINESERVER=${TYPEHOST_WINESERVER}"
    "FONTCONFIG_FILE=${TYPEHOST_FONTCONFIG_FILE}"
    "DISPLAY="
    "WAYLAND_DISPLAY=")

add_test(NAME typehost_wine_prefix_start
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh start ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME typehost_wine_prefix_stop
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh stop ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(typehost_wine_prefix_start PROPERTIES
    FIXTURES_SETUP typehost_wine ENVIRONMENT "${TYPEHOST_WINE_ENVIRONMENT}" TIMEOUT 300)
set_tests_properties(typehost_wine_prefix_stop PROPERTIES
    FIXTURES_CLEANUP typehost_wine ENVIRONMENT "${TYPEHOST_WINE_ENVIRONMENT}" TIMEOUT 60)

function(typehost_add_wine_test target)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
        FIXTURES_REQUIRED typehost_wine
        ENVIRONMENT "${TYPEHOST_WINE_ENVIRONMENT}"
        RESOURCE_LOCK typehost_wine_prefix
        TIMEOUT 300)
endfunction()

function(typehost_add_wine_test_executable target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE typehost_win gtest gtest_main)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    add_dependencies(${target} typehost)
    typehost_add_wine_test(${target})
endfunction()

# The export table as a host's loader sees it, read from the file on the Linux side.
find_program(TYPEHOST_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME typehost_export_table
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_export_table.sh ${TYPEHOST_OBJDUMP}
                 $<TARGET_FILE:typehost>)

typehost_add_wine_test_executable(typehost_wine_tests
    ${CMAKE_CURRENT_LIST_DIR}/dll_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wine_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sync_folder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/activation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ps_user_config_test.cpp)
target_compile_definitions(typehost_wine_tests PRIVATE
    TYPEHOST_TEST_FONTS_DIR="${CMAKE_CURRENT_LIST_DIR}/../fonts")
