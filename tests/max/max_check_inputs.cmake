# What the scripts of the Max checks share, included by them.

# vok_split_list(VAR WHAT): VAR, a list joined with | (as the checks are
# handed their lists), as a CMake list; fails when it names nothing.
function(vok_split_list var what)
    string(REPLACE "|" ";" items "${${var}}")
    list(LENGTH items n)
    if(n LESS 1)
        message(FATAL_ERROR "no ${what} to check: ${var}='${${var}}'")
    endif()
    set(${var} "${items}" PARENT_SCOPE)
endfunction()

# vok_maxapi_exports(OUT): every name that the SDK's MaxAPI.lib exports, read
# with LIB_NM from MAXAPI_LIB.
function(vok_maxapi_exports out)
    execute_process(COMMAND ${LIB_NM} ${MAXAPI_LIB} OUTPUT_VARIABLE lib RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${LIB_NM} cannot read ${MAXAPI_LIB}")
    endif()
    string(REGEX MATCHALL "I __imp_[A-Za-z0-9_]+" exports "${lib}")
    string(REPLACE "I __imp_" "" exports "${exports}")
    list(LENGTH exports n)
    if(n LESS 1000)
        message(FATAL_ERROR "only ${n} names read from ${MAXAPI_LIB}")
    endif()
    set(${out} "${exports}" PARENT_SCOPE)
endfunction()
