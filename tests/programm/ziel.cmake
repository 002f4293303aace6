# pelkon --ziel against the scripted model server on the fixed port, which other tests may use at the same time.
foreach(fall antwort ohne-server claude stopp-claude stopp-claude-daemon beenden-claude stopp-lokal auflegen-claude stopp-beim-start kaputtes-utf8 steuerzeichen leeres-ziel
         oeffnen-mit-zeilenumbruch)
  add_test(NAME programm.ziel.${fall}
           COMMAND flock /tmp/pelkon-ollama-11434.lock bash ${CMAKE_CURRENT_SOURCE_DIR}/ziel_test.sh ${fall}
                   $<TARGET_FILE:pelkon> ${PROJECT_SOURCE_DIR})
  set_tests_properties(programm.ziel.${fall} PROPERTIES RESOURCE_LOCK ollama11434 TIMEOUT 60)
endforeach()
