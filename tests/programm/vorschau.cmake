# The command line and the preview of the first step, run as the built program.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(fall aufruf vorschau programm)
  add_test(NAME programm.kommando.${fall}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/vorschau.py ${fall} $<TARGET_FILE:pelkon>
            ${PROJECT_SOURCE_DIR}/tests/protocol/regeln_linux.txt ${PROJECT_VERSION})
endforeach()
