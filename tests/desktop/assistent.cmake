# The resident assistant as a user starts it: one per session, the bar on the key combination.
foreach(fall wieder kuerzel belegt beenden status fremd desktopweg zielweg)
  add_test(NAME desktop.assistent.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh ${CMAKE_CURRENT_LIST_DIR}/assistent_test.sh $<TARGET_FILE:pelkon> ${fall})
  set_tests_properties(desktop.assistent.${fall} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 60)
endforeach()
