# nlohmann-json (Debian nlohmann-json3-dev), header-only, which vok.dist reads
# its store file with. Its headers are taken from a folder of the build's own
# that holds them alone (a link to the system's nlohmann/), so that a cross
# build for Windows can include them without the host's /usr/include.
# VOK_JSON_INCLUDE_DIR names that folder.
find_path(VOK_NLOHMANN_JSON_DIR nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH)
if(NOT VOK_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev")
endif()
set(VOK_JSON_INCLUDE_DIR ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${VOK_JSON_INCLUDE_DIR})
if(NOT EXISTS ${VOK_JSON_INCLUDE_DIR}/nlohmann/json.hpp)
    file(CREATE_LINK ${VOK_NLOHMANN_JSON_DIR}/nlohmann ${VOK_JSON_INCLUDE_DIR}/nlohmann SYMBOLIC)
endif()
