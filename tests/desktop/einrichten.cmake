# ./run's install for the user, from a clean copy of the sources, reusing this build.
add_test(NAME desktop.einrichten
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh ${CMAKE_CURRENT_LIST_DIR}/einrichten_test.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
set_tests_properties(desktop.einrichten PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 120)
