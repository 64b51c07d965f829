# Compiles the build stamp twice under SOURCE_DATE_EPOCH = 14 January 2010,
# 17:49:20 UTC: both objects must be the same bytes, and the stamp that time.
#   CXX the compiler   STAMP the stamp source   PROBE a main printing it
#   INCLUDES include folders   WORK a scratch folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(flags)
foreach(i ${INCLUDES})
    list(APPEND flags -I${i})
endforeach()
set(ENV{SOURCE_DATE_EPOCH} 1263491360)
foreach(n 1 2)
    execute_process(COMMAND ${CXX} -std=c++17 ${flags} -c ${STAMP} -o ${WORK}/stamp${n}.o
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "compiling ${STAMP} failed:\n${err}")
    endif()
    # a second apart, so that a stamp taken from the clock would differ
    if(n EQUAL 1)
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
    endif()
endforeach()
file(SHA256 ${WORK}/stamp1.o h1)
file(SHA256 ${WORK}/stamp2.o h2)
if(NOT h1 STREQUAL h2)
    message(FATAL_ERROR "two builds of the stamp differ")
endif()
execute_process(COMMAND ${CXX} -std=c++17 ${flags} ${PROBE} ${WORK}/stamp1.o -o ${WORK}/probe
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "linking the probe failed:\n${err}")
endif()
execute_process(COMMAND ${WORK}/probe OUTPUT_VARIABLE stamp)
if(NOT stamp STREQUAL "Jan 14 2010 - 17:49:20\n")
    message(FATAL_ERROR "stamp \"${stamp}\", wanted \"Jan 14 2010 - 17:49:20\"")
endif()
