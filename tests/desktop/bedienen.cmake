# Operating real programs: keys, mouse and workspace on the virtual desktop.
add_executable(test_bedienen ${CMAKE_CURRENT_LIST_DIR}/bedienen_test.cpp)
target_link_libraries(test_bedienen PRIVATE pelkon_linux GTest::gtest GTest::gtest_main)

# One desktop per test, so each starts from a clean keyboard, layout and window stack.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/bedienen_test.cpp bedienen_faelle REGEX "^TEST_F\\(Bedienen, ")
foreach(fall ${bedienen_faelle})
  string(REGEX REPLACE "^TEST_F\\(Bedienen, ([A-Za-z0-9_]+)\\).*" "\\1" fall "${fall}")
  add_test(NAME desktop.bedienen.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_bedienen> --gtest_filter=Bedienen.${fall})
  set_tests_properties(desktop.bedienen.${fall} PROPERTIES RUN_SERIAL TRUE LABELS desktop TIMEOUT 120)
endforeach()
