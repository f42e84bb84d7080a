# One frame of the real round (six words falling, lights, bar, combo digits,
# menu) drawn offscreen, against the same textures drawn with plain SDL, and
# the round's frame step alone.
#   round_bench                     compares one frame of each side pixel by
#                                   pixel (fails when they differ), then prints
#                                   the figures and the draw ratio
#   round_bench --logic-frames N    runs N frame steps without drawing, for
#                                   valgrind --tool=callgrind
add_executable(round_bench ${CMAKE_CURRENT_LIST_DIR}/round_frame_bench.cpp)
target_compile_options(round_bench PRIVATE ${SORTFALL_WARNINGS})
target_include_directories(round_bench PRIVATE "${CMAKE_SOURCE_DIR}/engine/platform/sdl")
target_link_libraries(round_bench PRIVATE sortfall_game PkgConfig::SDL2 benchmark::benchmark)
target_compile_definitions(round_bench PRIVATE SORTFALL_BUILT_RESOURCES="${SORTFALL_RESOURCE_DIR}")
add_dependencies(round_bench resources)
