# Memory over every screen, headless:
#   soak_bench      the resident size after each step of a tour of the screens
#                   as play visits them, the peak, and the peak against
#                   soak_floor's for the heaviest screen
#   soak_floor      a plain SDL program with the game's libraries that loads
#                   only the sounds, pictures and texts of one screen
add_executable(soak_floor ${CMAKE_CURRENT_LIST_DIR}/soak_floor.cpp)
target_compile_options(soak_floor PRIVATE ${SORTFALL_WARNINGS})
target_link_libraries(soak_floor PRIVATE PkgConfig::SDL2 LibXml2::LibXml2 protobuf::libprotobuf-lite)
add_executable(soak_bench ${CMAKE_CURRENT_LIST_DIR}/soak_bench.cpp)
target_compile_options(soak_bench PRIVATE ${SORTFALL_WARNINGS})
target_include_directories(soak_bench PRIVATE "${CMAKE_SOURCE_DIR}/engine/platform/sdl")
target_link_libraries(soak_bench PRIVATE sortfall_game PkgConfig::SDL2)
target_compile_definitions(soak_bench PRIVATE
    SORTFALL_BUILT_RESOURCES="${SORTFALL_RESOURCE_DIR}"
    SORTFALL_SOAK_FLOOR="$<TARGET_FILE:soak_floor>")
add_dependencies(soak_bench soak_floor resources)
