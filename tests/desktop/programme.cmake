# Everyday programs driven through whole goals: one desktop per test, as for the other goals.
ziel_tests(test_programme ${CMAKE_CURRENT_LIST_DIR}/programme_test.cpp Programme)
# The placement test reads a snapshot in the test itself.
target_link_libraries(test_programme PRIVATE pelkon_screen)
