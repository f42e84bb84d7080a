# One frame of a busy round scene through the engine (update + offscreen
# draw) against the same textures drawn with plain SDL calls.
# Also the topmost-window walk a touch began makes over two stacked windows.
#   engine_bench            prints the figures and their ratio
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_frame_bench.cpp)
target_compile_options(engine_bench PRIVATE ${SORTFALL_WARNINGS})
# The plain-SDL side reaches the textures' uploaded copies.
target_include_directories(engine_bench PRIVATE "${CMAKE_SOURCE_DIR}/engine/platform/sdl")
target_link_libraries(engine_bench PRIVATE engine PkgConfig::SDL2 benchmark::benchmark)
add_dependencies(engine_bench resources)
