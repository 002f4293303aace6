# Operating real programs: keys, mouse and workspace, then whole goals, on the virtual desktop.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_executable(test_bedienen ${CMAKE_CURRENT_LIST_DIR}/bedienen_test.cpp)
target_link_libraries(test_bedienen PRIVATE pelkon_linux GTest::gtest GTest::gtest_main)
target_include_directories(test_bedienen PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_bedienen PRIVATE PELKON_QUELLE="${PROJECT_SOURCE_DIR}")


# One desktop per test, so each starts from a clean keyboard, layout and window stack; desktops run side by side.
# bedienen_tests(ZIEL SUITE SPERRE [VORSATZ...]): one CTest test per TEST_F of the suite in ZIEL's source,
# holding the resource lock SPERRE (or none for "-") and its command prefixed with VORSATZ.
function(bedienen_tests ziel suite sperre)
  get_target_property(quellen ${ziel} SOURCES)
  file(STRINGS ${quellen} faelle REGEX "^TEST_F\\(${suite}, ")
  foreach(fall ${faelle})
    string(REGEX REPLACE "^TEST_F\\(${suite}, ([A-Za-z0-9_]+)\\).*" "\\1" fall "${fall}")
    set(name desktop.bedienen.${fall})
    add_test(NAME ${name}
      COMMAND ${ARGN} ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:${ziel}> --gtest_filter=${suite}.${fall})
    set_tests_properties(${name} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 180)
    if(NOT sperre STREQUAL "-")
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${sperre})
    endif()
  endforeach()
endfunction()

# ziel_tests(ZIEL QUELLE SUITE): a test program of whole goals (the real pelkon against the scripted
# model) and one CTest test per TEST_F of SUITE in it.
function(ziel_tests ziel quelle suite)
  add_executable(${ziel} ${quelle})
  target_link_libraries(${ziel} PRIVATE pelkon_linux nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
  target_include_directories(${ziel} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${ziel} PRIVATE PELKON_QUELLE="${PROJECT_SOURCE_DIR}"
                             PELKON_PROGRAMM="$<TARGET_FILE:pelkon>" PELKON_PYTHON="${Python3_EXECUTABLE}")
  add_dependencies(${ziel} pelkon)
  bedienen_tests(${ziel} ${suite} -)
endfunction()

bedienen_tests(test_bedienen Bedienen -)
# Their model server's fixed port is private to each desktop (or locked by it, where desktops share the loopback).
ziel_tests(test_bedienen_ziele ${CMAKE_CURRENT_LIST_DIR}/bedienen_ziele_test.cpp Ziele)
