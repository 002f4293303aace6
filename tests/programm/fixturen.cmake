# The fixture programs start on any machine: each pins the library versions it imports.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME programm.fixturen.versionen
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/fixturen.py ${PROJECT_SOURCE_DIR}/tools/fixtures)
set_tests_properties(programm.fixturen.versionen PROPERTIES LABELS einheit)
