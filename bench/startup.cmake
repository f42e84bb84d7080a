# Start-up to the first presented frame of the logo, headless:
#   startup_bench   starts startup_game and startup_floor afresh, in turn, and
#                   prints both medians, their ratio and the game's stages,
#                   once it has checked that both present the same frame
#   startup_game    the application object launched offscreen, one frame shown
#   startup_floor   the same libraries (SDL's, libxml2, protobuf-lite) loaded,
#                   the logo atlas decoded and the logo's first frame drawn
add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp)
target_compile_options(startup_floor PRIVATE ${SORTFALL_WARNINGS})
target_link_libraries(startup_floor PRIVATE PkgConfig::SDL2 LibXml2::LibXml2 protobuf::libprotobuf-lite)
add_executable(startup_game ${CMAKE_CURRENT_LIST_DIR}/startup_game.cpp)
target_compile_options(startup_game PRIVATE ${SORTFALL_WARNINGS})
target_link_libraries(startup_game PRIVATE sortfall_game)
add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_compile_options(startup_bench PRIVATE ${SORTFALL_WARNINGS})
target_link_libraries(startup_bench PRIVATE PkgConfig::SDL2)
target_compile_definitions(startup_bench PRIVATE
    SORTFALL_STARTUP_FLOOR="$<TARGET_FILE:startup_floor>"
    SORTFALL_STARTUP_GAME="$<TARGET_FILE:startup_game>"
    SORTFALL_BUILT_RESOURCES="${SORTFALL_RESOURCE_DIR}")
add_dependencies(startup_bench startup_floor startup_game resources)
