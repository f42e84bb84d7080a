# Configures the settings-only project with good and bad values: bad ones must
# stop the configure without showing the value, good ones must reach the
# generated header as bytes, never as text.
#   cmake -DSORTFALL_SOURCE_DIR=... -DWORK=... -P check_settings.cmake
set(project "${SORTFALL_SOURCE_DIR}/tests/game/settings")

function(configure name expect_ok)
    set(dir "${WORK}/${name}")
    file(REMOVE_RECURSE "${dir}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${dir}" "-DSORTFALL_SOURCE_DIR=${SORTFALL_SOURCE_DIR}" ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expect_ok AND NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}: configure failed:\n${out}${err}")
    endif()
    if(NOT expect_ok AND rc EQUAL 0)
        message(FATAL_ERROR "${name}: configure accepted a bad value")
    endif()
    set(output "${out}${err}" PARENT_SCOPE)
    set(dir "${dir}" PARENT_SCOPE)
endfunction()

# name, value that must not show, arguments
set(bad_cases
    "short-table-key|abcdefghij|-DSORTFALL_TABLE_KEY=abcdefghij"
    "long-table-key|abcdefghijklmnopqrstuvwxyz0123|-DSORTFALL_TABLE_KEY=abcdefghijklmnopqrstuvwxyz0123"
    "profile-key-letters|12345678901234567x|-DSORTFALL_PROFILE_KEY=12345678901234567x"
    "profile-key-short|12345678901234567|-DSORTFALL_PROFILE_KEY=12345678901234567"
    "gold-negative|-5|-DSORTFALL_START_GOLD=-5")
foreach(case ${bad_cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 value)
    list(GET parts 2 arg)
    configure(${name} FALSE "${arg}")
    if(NOT output MATCHES "must be")
        message(FATAL_ERROR "${name}: no message naming the setting:\n${output}")
    endif()
    string(FIND "${output}" "${value}" at)
    if(NOT at EQUAL -1 AND NOT name STREQUAL "gold-negative")
        message(FATAL_ERROR "${name}: the refused value was printed")
    endif()
endforeach()

set(table "Quiet key & \"quotes\" 12345678")
string(LENGTH "${table}" len)
if(NOT len EQUAL 29)
    message(FATAL_ERROR "test key has ${len} characters")
endif()
configure(good TRUE "-DSORTFALL_TABLE_KEY=${table}" "-DSORTFALL_PROFILE_KEY=000000000000000042" "-DSORTFALL_START_GOLD=7")
foreach(value "Quiet key" "000000000000000042")
    string(FIND "${output}" "${value}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "configure printed a key")
    endif()
endforeach()
file(READ "${dir}/generated/settings/BuildSettings.h" header)
string(FIND "${header}" "Quiet" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the table key stands as text in the header")
endif()
if(NOT header MATCHES "kTableKey\\[\\] = {0x51, 0x75, 0x69" OR NOT header MATCHES "kStartGold = 7ULL")
    message(FATAL_ERROR "the header does not hold the configured values:\n${header}")
endif()
message(STATUS "build settings checks passed")
