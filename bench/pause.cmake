# The time between two model requests after a click, watched and with fixed pauses; run with the
# target bench_lesen_messen (it is part of that round).
add_executable(bench_pause ${CMAKE_CURRENT_LIST_DIR}/pause_bench.cpp)
target_link_libraries(bench_pause PRIVATE pelkon_run pelkon_screen pelkon_linux)
