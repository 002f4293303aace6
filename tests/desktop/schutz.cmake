# Attacks through typed text and window labels, driven through whole goals with the scripted model.
add_executable(test_schutz ${CMAKE_CURRENT_LIST_DIR}/schutz_test.cpp)
target_link_libraries(test_schutz PRIVATE pelkon_linux nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
target_include_directories(test_schutz PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_schutz PRIVATE PELKON_QUELLE="${PROJECT_SOURCE_DIR}"
                           PELKON_PROGRAMM="$<TARGET_FILE:pelkon>" PELKON_PYTHON="${Python3_EXECUTABLE}")
add_dependencies(test_schutz pelkon)
bedienen_tests(test_schutz Schutz -)
