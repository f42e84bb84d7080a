# The data layer's benchmarks:
#   data_startup_bench  managers, every table and a saved profile, as at launch
#   data_cipher_bench   block decryption against OpenSSL as it runs by default
#                       and against its table code (its AES instructions and
#                       SSSE3 path switched off), with both ratios
#   data_save_bench     Player::saveData against a bare write + fsync + rename
#                       of the same bytes, with the ratio
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
foreach(name startup cipher save)
    add_executable(data_${name}_bench ${CMAKE_CURRENT_LIST_DIR}/data_${name}_bench.cpp)
    target_compile_options(data_${name}_bench PRIVATE ${SORTFALL_WARNINGS})
    target_link_libraries(data_${name}_bench PRIVATE sortfall_game sortfall_build_settings benchmark::benchmark)
endforeach()
target_link_libraries(data_startup_bench PRIVATE tablecipher)
target_compile_definitions(data_startup_bench PRIVATE SORTFALL_BUILT_RESOURCES="${SORTFALL_RESOURCE_DIR}")
add_dependencies(data_startup_bench data_tables)
target_link_libraries(data_cipher_bench PRIVATE OpenSSL::Crypto)
