# The libraries of the Windows build, taken from Debian without its system headers: CLI11
# and nlohmann/json are header-only, so a folder holding links to just their two directories
# stands in for /usr/include; googletest is built for the target from Debian's sources.
set(TARNWELL_HOST_HEADERS /usr/include CACHE PATH "Where Debian keeps CLI11's and nlohmann/json's headers")
set(headerLinks ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${headerLinks})
foreach(library CLI nlohmann)
  file(CREATE_LINK ${TARNWELL_HOST_HEADERS}/${library} ${headerLinks}/${library} SYMBOLIC)
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${headerLinks})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${headerLinks})

set(TARNWELL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# Its CMake project names its targets GTest::gtest and GTest::gtest_main itself.
add_subdirectory(${TARNWELL_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
