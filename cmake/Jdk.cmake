# The JDK that the phone's native entry points are built and tested with: the
# JNI headers to compile against, javac and java to run them from a real VM.
# This CMake's FindJNI does not know Debian's JDK folder by name, so unless
# JAVA_HOME is set it is taken from where javac really lives. With
# SORTFALL_REQUIRE_JDK (on by default when CI=true) a missing JDK stops the
# configure, so the entry points' tests cannot go missing quietly.
# Sets SORTFALL_JDK_FOUND.
if("$ENV{CI}" STREQUAL "true")
    set(_sortfall_require_jdk ON)
else()
    set(_sortfall_require_jdk OFF)
endif()
option(SORTFALL_REQUIRE_JDK "Fail the configure when no JDK is found" ${_sortfall_require_jdk})

if(NOT DEFINED ENV{JAVA_HOME})
    find_program(SORTFALL_JAVAC javac)
    if(SORTFALL_JAVAC)
        file(REAL_PATH "${SORTFALL_JAVAC}" _sortfall_javac)
        get_filename_component(_sortfall_java_bin "${_sortfall_javac}" DIRECTORY)
        get_filename_component(_sortfall_java_home "${_sortfall_java_bin}" DIRECTORY)
        set(ENV{JAVA_HOME} "${_sortfall_java_home}")
    endif()
endif()

set(_sortfall_jdk_required)
if(SORTFALL_REQUIRE_JDK)
    set(_sortfall_jdk_required REQUIRED)
endif()
find_package(Java 1.8 COMPONENTS Development Runtime ${_sortfall_jdk_required})
find_package(JNI COMPONENTS JVM ${_sortfall_jdk_required})
if(Java_FOUND AND JNI_FOUND)
    set(SORTFALL_JDK_FOUND TRUE)
else()
    set(SORTFALL_JDK_FOUND FALSE)
    message(STATUS "No JDK: the phone's entry points are not built (scripts/setup installs one)")
endif()
