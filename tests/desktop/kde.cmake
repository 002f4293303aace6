# Pelkon on a headless KWin session (Wayland); skipped (77) where no compositor can run. The programs
# named here get the desktop entry that lets them use KWin's fake input.
add_executable(test_kde ${CMAKE_CURRENT_LIST_DIR}/kde_test.cpp)
target_link_libraries(test_kde PRIVATE pelkon_linux pelkon_screen pelkon_input pelkon_model nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
target_include_directories(test_kde PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_kde PRIVATE PELKON_QUELLE="${PROJECT_SOURCE_DIR}"
                           PELKON_PROGRAMM="$<TARGET_FILE:pelkon>" PELKON_PYTHON="${Python3_EXECUTABLE}")
add_dependencies(test_kde pelkon)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/kde_test.cpp kde_faelle REGEX "^TEST_F\\(Kde, ")
foreach(fall ${kde_faelle})
  string(REGEX REPLACE "^TEST_F\\(Kde, ([A-Za-z0-9_]+)\\).*" "\\1" fall "${fall}")
  add_test(NAME desktop.kde.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_kde> --gtest_filter=Kde.${fall})
  set_tests_properties(desktop.kde.${fall} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 180
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PELKON_SITZUNG=kde;PELKON_ERLAUBT=$<TARGET_FILE:pelkon> $<TARGET_FILE:test_kde>")
endforeach()
