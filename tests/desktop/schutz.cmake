# Attacks through typed text and window labels, driven through whole goals with the scripted model.
ziel_tests(test_schutz ${CMAKE_CURRENT_LIST_DIR}/schutz_test.cpp Schutz)
