# Hold-to-talk end to end: the pelkon program on the virtual desktop with a real sound server.
add_test(NAME desktop.stimme.HaltenSprechenLoslassen
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh ${CMAKE_CURRENT_LIST_DIR}/stimme_test.sh $<TARGET_FILE:pelkon>
          ${PROJECT_SOURCE_DIR})
set_tests_properties(desktop.stimme.HaltenSprechenLoslassen PROPERTIES
  ${schreibtisch_reihe} LABELS desktop TIMEOUT 120 SKIP_RETURN_CODE 77)
