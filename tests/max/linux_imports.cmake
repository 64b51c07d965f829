# The Linux bundles, built against the stand-in, may take from the host only
# names that Max's own import library, MaxAPI.lib of the SDK, exports: what a
# bundle imports and the stand-in's library defines must all be in the list
# that the SDK's MaxAPI.lib gives.
#   NM the host's nm   LIB_NM an nm that reads the import library
#   MAXAPI_LIB the SDK's MaxAPI.lib   HOST_LIB libvokhost
#   BUNDLES the bundles, joined with |
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/max_check_inputs.cmake)
vok_split_list(BUNDLES bundles)
vok_maxapi_exports(exports)

execute_process(COMMAND ${NM} -D --defined-only ${HOST_LIB} OUTPUT_VARIABLE host)
string(REGEX MATCHALL " [TDBRVWi] [A-Za-z0-9_]+" host_names "${host}")
string(REGEX REPLACE " [TDBRVWi] " "" host_names "${host_names}")

set(wrong "")
foreach(b ${BUNDLES})
    execute_process(COMMAND ${NM} -D --undefined-only ${b} OUTPUT_VARIABLE undef
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${NM} cannot read ${b}")
    endif()
    string(REGEX MATCHALL "U [A-Za-z0-9_]+" names "${undef}")
    string(REPLACE "U " "" names "${names}")
    set(from_host 0)
    foreach(name ${names})
        if(name IN_LIST host_names)
            math(EXPR from_host "${from_host} + 1")
            if(NOT name IN_LIST exports)
                string(APPEND wrong "  ${b}: ${name}\n")
            endif()
        endif()
    endforeach()
    if(from_host LESS 20)
        message(FATAL_ERROR "${b} takes only ${from_host} names from ${HOST_LIB}")
    endif()
    message(STATUS "${b}: ${from_host} names from the host, all in MaxAPI.lib")
endforeach()
if(wrong)
    message(FATAL_ERROR "names that Max does not export:\n${wrong}")
endif()
