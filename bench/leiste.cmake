# The assistant's idle resident set and the time from the key combination to the bar; run with the
# target bench_leiste_messen.
add_executable(bench_leiste ${CMAKE_CURRENT_LIST_DIR}/leiste_bench.cpp)
target_link_libraries(bench_leiste PRIVATE pelkon_linux)
add_custom_target(bench_leiste_messen
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/leiste.sh $<TARGET_FILE:bench_leiste> $<TARGET_FILE:pelkon>
  DEPENDS bench_leiste pelkon USES_TERMINAL)
