# Everyday programs driven through whole goals: one desktop per test, as for the other goals.
add_executable(test_programme ${CMAKE_CURRENT_LIST_DIR}/programme_test.cpp)
target_link_libraries(test_programme PRIVATE pelkon_linux nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
target_include_directories(test_programme PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_programme PRIVATE PELKON_QUELLE="${PROJECT_SOURCE_DIR}"
                           PELKON_PROGRAMM="$<TARGET_FILE:pelkon>" PELKON_PYTHON="${Python3_EXECUTABLE}")
add_dependencies(test_programme pelkon)
bedienen_tests(test_programme Programme -)
