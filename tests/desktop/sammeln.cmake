# The snapshot read in bulk against the element-by-element read, on real programs.
add_executable(test_sammeln ${CMAKE_CURRENT_LIST_DIR}/sammeln_test.cpp)
target_link_libraries(test_sammeln PRIVATE pelkon_screen pelkon_linux GTest::gtest GTest::gtest_main)
target_include_directories(test_sammeln PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_sammeln PRIVATE PELKON_QUELLE="${CMAKE_SOURCE_DIR}")

# One desktop per program.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/sammeln_test.cpp sammeln_faelle REGEX "^TEST_F\\(Sammeln, ")
foreach(fall ${sammeln_faelle})
  string(REGEX REPLACE "^TEST_F\\(Sammeln, ([A-Za-z0-9_]+)\\).*" "\\1" fall "${fall}")
  add_test(NAME desktop.sammeln.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_sammeln> --gtest_filter=Sammeln.${fall})
  set_tests_properties(desktop.sammeln.${fall} PROPERTIES RUN_SERIAL TRUE LABELS desktop TIMEOUT 120)
endforeach()
