# The desktop-wide key combination and the Esc watch on a real X server.
add_executable(test_kuerzel ${CMAKE_CURRENT_LIST_DIR}/kuerzel_test.cpp)
target_link_libraries(test_kuerzel PRIVATE pelkon_linux GTest::gtest GTest::gtest_main)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/kuerzel_test.cpp kuerzel_faelle REGEX "^TEST\\(Kuerzel, ")
foreach(fall ${kuerzel_faelle})
  string(REGEX REPLACE "^TEST\\(Kuerzel, ([A-Za-z0-9_]+)\\).*" "\\1" fall "${fall}")
  add_test(NAME desktop.kuerzel.${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_kuerzel> --gtest_filter=Kuerzel.${fall})
  set_tests_properties(desktop.kuerzel.${fall} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 60)
endforeach()
# Held and tapped, on a server that tells repeats apart and on one that does not.
foreach(fall MitErkennung OhneErkennung)
  add_test(NAME desktop.kuerzel.Halten${fall}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/schreibtisch.sh $<TARGET_FILE:test_kuerzel>
            --gtest_filter=Server/KuerzelHalten.*/${fall})
  set_tests_properties(desktop.kuerzel.Halten${fall} PROPERTIES ${schreibtisch_reihe} LABELS desktop TIMEOUT 60)
endforeach()
