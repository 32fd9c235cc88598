# Native unit tests of the portable parts (no windows.h), also run under the sanitizers.
add_executable(typehost_portable_tests
    ${CMAKE_CURRENT_LIST_DIR}/reply_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_split_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font_names_test.cpp)
target_link_libraries(typehost_portable_tests PRIVATE typehost_portable GTest::gtest_main)
target_compile_definitions(typehost_portable_tests PRIVATE
    TYPEHOST_TEST_FONTS_DIR="${CMAKE_CURRENT_LIST_DIR}/../fonts")
gtest_discover_tests(typehost_portable_tests TEST_PREFIX "typehost.")
