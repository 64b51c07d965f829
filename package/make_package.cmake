# Lays out the Max package vok.descriptors/ and zips it.
#   cmake -DSOURCE=<project> -DOUT=<folder> -DVOKHOST=<vokhost> -DEXTERNALS=<bundles>
#         -DICON_TOOL=<vok_package_icon> [-DWINDOWS_DIR=<cross-build>] [-DWEBSITE=<url>]
#         -P make_package.cmake
# gives OUT/vok.descriptors/ and OUT/vok.descriptors-VERSION.zip:
#   package-info.json  icon.png  README.md  LICENSE
#   externals/   the Windows .mxe64 files found under WINDOWS_DIR, and a note on
#                adding the macOS .mxo bundles built on a Mac
#   help/        help/*.maxhelp
#   docs/refpages/  CLASS.maxref.xml for every externals/CLASS/CLASS.prose,
#                generated from the class by vokhost --refpage
#   docs/        splash.png, the picture the README shows
#   examples/    examples/*.maxpat
#   media/       the splash artwork
foreach(v SOURCE OUT VOKHOST EXTERNALS ICON_TOOL)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "make_package.cmake needs -D${v}=...")
    endif()
endforeach()

# The version, from the library's own: v1.0b5 is 1.0.0-beta.5.
file(STRINGS ${SOURCE}/externals/frame/vok_descriptors.h version_line
     REGEX "#define VOK_DESCRIPTORS_VERSION \"")
string(REGEX MATCH "\"v([0-9]+)\\.([0-9]+)(b([0-9]+))?\"" _ "${version_line}")
if(NOT CMAKE_MATCH_1 STREQUAL "")
    set(PACKAGE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.0")
    if(NOT CMAKE_MATCH_4 STREQUAL "")
        string(APPEND PACKAGE_VERSION "-beta.${CMAKE_MATCH_4}")
    endif()
else()
    message(FATAL_ERROR "no version vX.Y[bN] in externals/frame/vok_descriptors.h: ${version_line}")
endif()
set(PACKAGE_WEBSITE "${WEBSITE}")

set(pkg ${OUT}/vok.descriptors)
file(REMOVE_RECURSE ${pkg})
file(MAKE_DIRECTORY ${pkg}/externals ${pkg}/help ${pkg}/docs/refpages ${pkg}/examples ${pkg}/media)

configure_file(${SOURCE}/package/package-info.json.in ${pkg}/package-info.json @ONLY)
file(COPY ${SOURCE}/README.md ${SOURCE}/LICENSE DESTINATION ${pkg})
file(COPY ${SOURCE}/docs/splash.png DESTINATION ${pkg}/docs)
file(COPY ${SOURCE}/resources/vok_splash.png DESTINATION ${pkg}/media)
file(GLOB help ${SOURCE}/help/*.maxhelp)
file(COPY ${help} DESTINATION ${pkg}/help)
file(GLOB examples ${SOURCE}/examples/*.maxpat)
file(COPY ${examples} DESTINATION ${pkg}/examples)

execute_process(COMMAND ${ICON_TOOL} ${SOURCE}/resources/vok_splash.png ${pkg}/icon.png
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the icon could not be made")
endif()

file(GLOB proses ${SOURCE}/externals/*/*.prose)
foreach(prose ${proses})
    get_filename_component(cls ${prose} NAME_WLE)
    execute_process(COMMAND ${VOKHOST} --path ${EXTERNALS} --refpage ${cls} --prose ${prose}
                            --out ${pkg}/docs/refpages
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the reference page of ${cls} could not be made")
    endif()
endforeach()

configure_file(${SOURCE}/package/macos-externals.txt ${pkg}/externals/macOS.txt COPYONLY)
set(windows "")
if(DEFINED WINDOWS_DIR AND IS_DIRECTORY "${WINDOWS_DIR}")
    file(GLOB_RECURSE windows ${WINDOWS_DIR}/*.mxe64)
endif()
if(windows)
    file(COPY ${windows} DESTINATION ${pkg}/externals)
    list(LENGTH windows n)
    message(STATUS "externals: ${n} Windows external(s) from ${WINDOWS_DIR}")
else()
    message(STATUS "externals: no .mxe64 under \"${WINDOWS_DIR}\": the package holds no Windows "
                   "externals (the Windows cross-build makes them)")
endif()

set(zip ${OUT}/vok.descriptors-${PACKAGE_VERSION}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip vok.descriptors
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the zip could not be made")
endif()
message(STATUS "package: ${pkg} and ${zip}")
