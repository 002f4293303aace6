# Pelkon on a headless GNOME Shell session (Wayland) with Pelkon's extension; skipped (77) where no
# compositor can run. The extension answers only the programs named here.
add_executable(test_gnome ${CMAKE_CURRENT_LIST_DIR}/gnome_test.cpp)
target_link_libraries(test_gnome PRIVATE pelkon_linux pelkon_screen pelkon_model nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
target_include_directories(test_gnome PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_gnome PRIVATE PELKON_QUELLE="${PROJECT_SOURCE_DIR}"
                           PELKON_PROGRAMM="$<TARGET_FILE:pelkon>" PELKON_PYTHON="${Python3_EXECUTABLE}")
add_dependencies(test_gnome pelkon)
# Cases of the suite GnomeOhneErweiterung run on a session without the extension.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/gnome_test.cpp gnome_faelle REGEX "^TEST(_F)?\\(Gnome(OhneErweiterung)?, ")
foreach(fall ${gnome_faelle})
  string(REGEX REPLACE "^TEST(_F)?\\((Gnome[A-Za-z]*), ([A-Za-z0-9_]+)\\).*" "\\2.\\3" fall "${fall}")
  set(umgebung "PELKON_SITZUNG=gnome;PELKON_ERLAUBT=$<TARGET_FILE:pelkon> $<TARGET_FILE:test_gnome>")
  if(fall MATCHES "^GnomeOhneErweiterung")
    list(APPEND umgebung "PELKON_OHNE_ERWEITERUNG=1")
  endif()
  add_test(NAME desktop.gnome.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_gnome> --gtest_filter=${fall})
  set_tests_properties(desktop.gnome.${fall} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 180
    SKIP_RETURN_CODE 77 ENVIRONMENT "${umgebung}")
endforeach()
