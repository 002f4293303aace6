# Snapshot cost on real programs against plain walks; run with the target bench_lesen_messen.
add_executable(bench_lesen ${CMAKE_CURRENT_LIST_DIR}/lesen_bench.cpp)
target_link_libraries(bench_lesen PRIVATE pelkon_screen pelkon_linux ${CMAKE_DL_LIBS})
target_compile_definitions(bench_lesen PRIVATE PELKON_QUELLE="${CMAKE_SOURCE_DIR}")
add_custom_target(bench_lesen_messen
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/lesen.sh $<TARGET_FILE:bench_lesen> $<TARGET_FILE:bench_pause> $<TARGET_FILE:pelkon>
  DEPENDS bench_lesen bench_pause pelkon USES_TERMINAL)
