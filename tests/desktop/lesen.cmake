# Reading real programs through the accessibility backend on the virtual desktop.
add_executable(test_lesen ${CMAKE_CURRENT_LIST_DIR}/lesen_test.cpp)
target_link_libraries(test_lesen PRIVATE pelkon_kommando pelkon_linux pelkon_run GTest::gtest GTest::gtest_main)
add_dependencies(test_lesen pelkon)
target_include_directories(test_lesen PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_lesen PRIVATE PELKON_QUELLE="${CMAKE_SOURCE_DIR}" PELKON_BAU="${CMAKE_BINARY_DIR}")

# One desktop per test: every test starts from an empty desktop and leaves nothing behind.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/lesen_test.cpp lesen_faelle REGEX "^TEST_F\\(Lesen, ")
foreach(fall ${lesen_faelle})
  string(REGEX REPLACE "^TEST_F\\(Lesen, ([A-Za-z0-9_]+)\\).*" "\\1" fall "${fall}")
  add_test(NAME desktop.lesen.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_lesen> --gtest_filter=Lesen.${fall})
  set_tests_properties(desktop.lesen.${fall} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 120)
endforeach()
