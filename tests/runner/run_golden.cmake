# Runs vokhost once and compares what it printed with a golden transcript.
#   VOKHOST  the program        ARGS  its options (a list)
#   SCRIPT   the script argument, or STDIN a file fed to it
#   OUTPUT   a file stdout goes to (/dev/full, say) instead of being compared
#   EXPECTED the transcript (stdout must equal it and stderr stay empty); when
#            absent, stdout must be empty and stderr not
#   EXIT     the exit status wanted        WORKDIR  where it runs
# With the environment variable VOK_UPDATE_GOLDEN set, stdout is written to
# EXPECTED instead (the exit status and stderr are still checked): see
# tests/README.md.
set(cmd ${VOKHOST} ${ARGS})
if(DEFINED SCRIPT)
    list(APPEND cmd ${SCRIPT})
endif()
set(input)
if(DEFINED STDIN)
    set(input INPUT_FILE ${STDIN})
endif()
if(DEFINED OUTPUT)
    execute_process(COMMAND ${cmd} ${input} WORKING_DIRECTORY ${WORKDIR}
                    OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE err RESULT_VARIABLE rc)
    set(out "")
else()
    execute_process(COMMAND ${cmd} ${input} WORKING_DIRECTORY ${WORKDIR}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endif()
set(failed "")
if(NOT rc STREQUAL "${EXIT}")
    string(APPEND failed "exit status ${rc}, wanted ${EXIT}\n")
endif()
if(DEFINED EXPECTED AND DEFINED ENV{VOK_UPDATE_GOLDEN})
    file(WRITE ${EXPECTED} "${out}")
    message(STATUS "rewrote ${EXPECTED}")
endif()
if(DEFINED EXPECTED)
    file(READ ${EXPECTED} want)
    if(NOT out STREQUAL want)
        get_filename_component(base ${EXPECTED} NAME)
        string(MAKE_C_IDENTIFIER "${ARGS}" tag)
        set(got_file ${CMAKE_CURRENT_BINARY_DIR}/${base}${tag}.got)
        file(WRITE ${got_file} "${out}")
        execute_process(COMMAND diff -u ${EXPECTED} ${got_file} OUTPUT_VARIABLE d)
        string(APPEND failed "output differs from ${EXPECTED} (got ${got_file}):\n${d}\n")
    endif()
    if(NOT err STREQUAL "")
        string(APPEND failed "unexpected stderr:\n${err}\n")
    endif()
else()
    if(NOT out STREQUAL "")
        string(APPEND failed "unexpected stdout:\n${out}\n")
    endif()
    if(err STREQUAL "")
        string(APPEND failed "no reason given on stderr\n")
    endif()
endif()
if(failed)
    message(FATAL_ERROR "${cmd}\n${failed}")
endif()
