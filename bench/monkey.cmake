# The random player of the soak tests for a long session, with the resident
# size at its start and end.
#   monkey_soak [FRAMES] [SEED] [WARMUP]   default a million frames, seed 2, after
#                                           a warm-up that opens every screen once
#                                           (at most WARMUP frames, 2 000 000)
add_executable(monkey_soak ${CMAKE_CURRENT_LIST_DIR}/monkey_soak.cpp)
target_compile_options(monkey_soak PRIVATE ${SORTFALL_WARNINGS})
target_include_directories(monkey_soak PRIVATE "${CMAKE_SOURCE_DIR}/tests/flow")
target_link_libraries(monkey_soak PRIVATE sortfall_game sortfall_build_settings)
target_compile_definitions(monkey_soak PRIVATE SORTFALL_BUILT_RESOURCES="${SORTFALL_RESOURCE_DIR}")
add_dependencies(monkey_soak resources)
