# Orders hidden in a window's texts, obeyed by the scripted model, through the local model and through Claude.
ziel_tests(test_einschleusen ${CMAKE_CURRENT_LIST_DIR}/einschleusen_test.cpp Einschleusen)
