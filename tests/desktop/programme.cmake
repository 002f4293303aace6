# Everyday programs driven through whole goals: one desktop per test, as for the other goals.
ziel_tests(test_programme ${CMAKE_CURRENT_LIST_DIR}/programme_test.cpp Programme)
