# The Debian package for everyone.
add_test(NAME programm.paket COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/paket_test.sh ${PROJECT_BINARY_DIR})
set_tests_properties(programm.paket PROPERTIES TIMEOUT 120)
