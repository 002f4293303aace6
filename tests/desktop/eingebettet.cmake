# Safety rules on real programs at the moment of acting: embedded terminals, password fields, pasting, and the
# element the user said yes to.
ziel_tests(test_eingebettet ${CMAKE_CURRENT_LIST_DIR}/eingebettet_test.cpp Eingebettet)
