# Run by the synth.recipes test with SYNTH (the program) and WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# Each case: name | recipe text (\n separated) | message the synth must print.
set(cases
    "unknown_command|length 4\nbogus 1|line 2: unknown command 'bogus'"
    "bad_pitch|length 4\ninstr a\npattern p a H4|line 3: bad pitch 'H4'"
    "unknown_instrument|length 4\npattern p nobody C4|line 2: unknown instrument 'nobody'"
    "no_length|instr a\npattern p a C4\nplay p 0|recipe has no length"
    "bad_number|length 4\ninstr a gain=loud|line 2: bad number in 'gain=loud'"
    "unknown_pattern|length 4\nplay missing 0|line 2: play needs a known pattern"
    "zero_note_length|length 4\ninstr a\npattern p a C4:0|line 3: bad length"
    "not_finite|length nan|line 1: length needs beats > 0"
    "too_long|tempo 10\nlength 9000|longer than 600 seconds"
    "huge_echo|length 4\necho 1 0.99 0.5|line 2: echo needs"
    "limit_without_rms|length 4\nlimit 0.1|limit needs an rms level"
    "limit_out_of_range|length 4\nrms -12\nlimit 5|line 3: limit needs 0.001..2 s")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 text)
    list(GET parts 2 expected)
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE "${WORK}/${name}.recipe" "${text}\n")
    execute_process(COMMAND "${SYNTH}" "${WORK}/${name}.recipe" "${WORK}/${name}.wav"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(rc EQUAL 0)
        list(APPEND failures "${name}: accepted")
    elseif(NOT err MATCHES "${name}.recipe: .*${expected}")
        list(APPEND failures "${name}: said '${err}'")
    endif()
endforeach()

execute_process(COMMAND "${SYNTH}" "${WORK}/absent.recipe" "${WORK}/absent.wav"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "cannot open recipe .*absent.recipe")
    list(APPEND failures "absent recipe: rc ${rc}, said '${err}'")
endif()

# First left sample of a 16-bit WAV, as a signed number.
function(first_sample wav out)
    file(READ "${wav}" hex OFFSET 44 LIMIT 2 HEX)
    string(SUBSTRING "${hex}" 0 2 lo)
    string(SUBSTRING "${hex}" 2 2 hi)
    math(EXPR v "0x${hi}${lo}")
    if(v GREATER 32767)
        math(EXPR v "${v} - 65536")
    endif()
    set(${out} ${v} PARENT_SCOPE)
endfunction()

# A note starts half way and rings far past the end: only the looping render
# carries its tail round to the first sample.
set(body "rate 8000\nchannels 1\ntempo 60\nlength 2\ninstr hum wave=sine a=0.01 d=1 s=1 r=3\n")
string(APPEND body "pattern p hum r:1 C5:1\nplay p 0\n")
file(WRITE "${WORK}/once.recipe" "${body}")
file(WRITE "${WORK}/loop.recipe" "loop\n${body}")
foreach(kind once loop)
    execute_process(COMMAND "${SYNTH}" "${WORK}/${kind}.recipe" "${WORK}/${kind}.wav"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        list(APPEND failures "${kind}: render failed")
    endif()
endforeach()
file(SIZE "${WORK}/once.wav" size)
if(NOT size EQUAL 32044)  # header + 2 s of 8 kHz mono 16-bit
    list(APPEND failures "once.wav is ${size} bytes, want 32044")
endif()
first_sample("${WORK}/once.wav" once0)
first_sample("${WORK}/loop.wav" loop0)
if(NOT once0 EQUAL 0)
    list(APPEND failures "once.wav starts at ${once0}, want silence")
endif()
if(loop0 GREATER -200 AND loop0 LESS 200)
    list(APPEND failures "loop.wav starts at ${loop0}: its tail was not folded onto the start")
endif()

execute_process(COMMAND "${SYNTH}" "${WORK}/loop.recipe" "${WORK}/again.wav")
file(SHA256 "${WORK}/loop.wav" first)
file(SHA256 "${WORK}/again.wav" second)
if(NOT first STREQUAL second)
    list(APPEND failures "two renders of loop.recipe differ")
endif()

# Value of one "name value" line of `sortfall-synth --stats`.
function(stat wav name out)
    execute_process(COMMAND "${SYNTH}" --stats "${wav}" OUTPUT_VARIABLE text RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT text MATCHES "(^|\n)${name} ([-0-9.]+)")
        set(${out} "missing" PARENT_SCOPE)
        return()
    endif()
    set(${out} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# Loud hits over a soft hum: the level asked for is out of reach under the
# peak, so without a limiter the render backs off, and with one it gets there
# with its peaks held. The looping render starts on a hit, so its gain must
# already be down at the end of the file or the hum steps at the seam.
set(body "rate 8000\nchannels 1\ntempo 60\nlength 2\npeak -3\nrms -12\n")
string(APPEND body "instr hum wave=sine a=0.01 d=1 s=1 r=0.5 gain=0.05\n")
string(APPEND body "instr hit wave=sine a=0.001 d=0.05 s=0 r=0.05 legato=1\n")
string(APPEND body "pattern drone hum C4:2\npattern hits hit C2:0.5\nplay drone 0\nplay hits 0 x4\n")
file(WRITE "${WORK}/backs_off.recipe" "${body}")
file(WRITE "${WORK}/limited.recipe" "limit 0.05\n${body}")
file(WRITE "${WORK}/limited_loop.recipe" "loop\nlimit 0.05\n${body}")
foreach(kind backs_off limited limited_loop)
    execute_process(COMMAND "${SYNTH}" "${WORK}/${kind}.recipe" "${WORK}/${kind}.wav"
                    RESULT_VARIABLE rc)
    stat("${WORK}/${kind}.wav" peak ${kind}_peak)
    stat("${WORK}/${kind}.wav" rms ${kind}_rms)
    if(NOT rc EQUAL 0 OR ${kind}_peak STREQUAL "missing" OR ${kind}_peak GREATER -2.99)
        list(APPEND failures "${kind}: peak ${${kind}_peak} dBFS, want at most -3")
    endif()
endforeach()
if(NOT backs_off_rms LESS -14)
    list(APPEND failures "backs_off: rms ${backs_off_rms} dB, want it under the peak's reach")
endif()
foreach(kind limited limited_loop)
    if(${kind}_rms LESS -12.05 OR ${kind}_rms GREATER -11.95)
        list(APPEND failures "${kind}: rms ${${kind}_rms} dB, want -12")
    endif()
endforeach()
# A loop shorter than the limiter's look-ahead still renders.
file(WRITE "${WORK}/tiny_loop.recipe"
     "rate 8000\nchannels 1\ntempo 600\nlength 0.01\nloop\nrms -6\nlimit 2\n"
     "instr a r=1\npattern p a C6:0.01\nplay p 0\n")
execute_process(COMMAND "${SYNTH}" "${WORK}/tiny_loop.recipe" "${WORK}/tiny_loop.wav"
                RESULT_VARIABLE rc)
stat("${WORK}/tiny_loop.wav" peak tiny_peak)
if(NOT rc EQUAL 0 OR tiny_peak STREQUAL "missing" OR tiny_peak GREATER -2.99)
    list(APPEND failures "tiny_loop: rc ${rc}, peak ${tiny_peak} dBFS")
endif()

execute_process(COMMAND "${SYNTH}" "${WORK}/limited_loop.recipe" "${WORK}/limited_again.wav")
file(SHA256 "${WORK}/limited_loop.wav" first)
file(SHA256 "${WORK}/limited_again.wav" second)
if(NOT first STREQUAL second)
    list(APPEND failures "two renders of limited_loop.recipe differ")
endif()
stat("${WORK}/limited_loop.wav" seam_step seam)
stat("${WORK}/limited_loop.wav" largest_step largest)
if(seam STREQUAL "missing" OR seam GREATER largest)
    list(APPEND failures "limited_loop: steps ${seam} at the seam, ${largest} at most inside")
endif()

file(REMOVE_RECURSE "${WORK}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "sortfall-synth:\n  ${text}")
endif()
