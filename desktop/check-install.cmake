# Run by the desktop.install_tree test: installs the build into PREFIX and
# fails naming every expected file that is missing.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(expected
    ${DATADIR}/applications/sortfall.desktop
    ${DATADIR}/metainfo/org.sortfall.Sortfall.metainfo.xml
    ${DATADIR}/icons/hicolor/scalable/apps/sortfall.svg
    ${DATADIR}/sortfall/icon.png
    ${DATADIR}/sortfall/fonts/Arial.ttf
    ${DATADIR}/sortfall/fonts/Arial-Bold.ttf
    ${DATADIR}/sortfall/fonts/LICENSE-LiberationSans.txt)
foreach(size 16 24 32 48 64 128 256 512)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/sortfall.png)
endforeach()
foreach(sound start.wma game_1.mp3 game_2.mp3 game_3.mp3 btn.WAV shitIn.mp3 lose.wav
              shitEnd.mp3 gameOver.wav)
    list(APPEND expected ${DATADIR}/sortfall/${sound})
endforeach()

set(missing "")
foreach(f ${expected})
    if(NOT EXISTS "${PREFIX}/${f}")
        list(APPEND missing "${f}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "not installed:\n  ${text}")
endif()
