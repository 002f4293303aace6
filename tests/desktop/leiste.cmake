# The assistant as the user meets it: the real pelkon in the background with its bar and ring, on a desktop
# with a compositor, against the scripted model; and Esc stopping a pelkon --ziel run.
ziel_tests(test_leiste_desktop ${CMAKE_CURRENT_LIST_DIR}/leiste_test.cpp Leiste)
