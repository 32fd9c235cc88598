# ApplyFont: the apply request, its routing and replies, the COM and script appliers.
# Included at the end of typehost/CMakeLists.txt, so the targets there already exist.

set(TYPEHOST_APPLY_DIR ${CMAKE_CURRENT_LIST_DIR})

target_sources(typehost_portable PRIVATE
    ${TYPEHOST_APPLY_DIR}/portable/apply_request.cpp
    ${TYPEHOST_APPLY_DIR}/portable/apply_route.cpp
    ${TYPEHOST_APPLY_DIR}/portable/apply_replies.cpp
    ${TYPEHOST_APPLY_DIR}/portable/script_literal.cpp
    ${TYPEHOST_APPLY_DIR}/portable/script_texts.cpp)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    target_sources(typehost_win PRIVATE
        ${TYPEHOST_APPLY_DIR}/win/automation_call.cpp
        ${TYPEHOST_APPLY_DIR}/win/com_appliers.cpp
        ${TYPEHOST_APPLY_DIR}/win/process_finder.cpp
        ${TYPEHOST_APPLY_DIR}/win/script_appliers.cpp)
    target_link_libraries(typehost_win PUBLIC ole32 oleaut32 uuid psapi)
    target_sources(typehost PRIVATE ${TYPEHOST_APPLY_DIR}/win/apply_font.cpp)

    include(${TYPEHOST_APPLY_DIR}/tests/wine/apply_wine_tests.cmake OPTIONAL)
else()
    add_executable(typehost_apply_tests
        ${TYPEHOST_APPLY_DIR}/tests/native/apply_request_test.cpp
        ${TYPEHOST_APPLY_DIR}/tests/native/script_texts_test.cpp)
    target_link_libraries(typehost_apply_tests PRIVATE typehost_portable GTest::gtest_main)
    gtest_discover_tests(typehost_apply_tests TEST_PREFIX "typehost_apply.")

    if(QVSUITE_FUZZ)
        # Never part of the test run: started by hand (README, "Applying a font").
        add_executable(typehost_apply_request_fuzz ${TYPEHOST_APPLY_DIR}/fuzz/apply_request_fuzz.cpp)
        target_link_libraries(typehost_apply_request_fuzz PRIVATE typehost_portable)
        target_link_options(typehost_apply_request_fuzz PRIVATE -fsanitize=fuzzer,address)
    endif()
endif()
