# Memory after visiting every screen, headless:
#   soak_bench      the resident size after each screen and the peak
add_executable(soak_bench ${CMAKE_CURRENT_LIST_DIR}/soak_bench.cpp)
target_compile_options(soak_bench PRIVATE ${SORTFALL_WARNINGS})
target_link_libraries(soak_bench PRIVATE sortfall_game)
target_compile_definitions(soak_bench PRIVATE SORTFALL_BUILT_RESOURCES="${SORTFALL_RESOURCE_DIR}")
add_dependencies(soak_bench resources)
