# Third-party libraries, all from Debian packages (see scripts/setup.sh).
if(EMSCRIPTEN)
  # The browser build: the same libraries compiled for wasm (scripts/web.sh).
  include(cmake/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
# The save files' cipher: OpenSSL, and mbedtls (the web build's) for the tests that show both agree.
find_path(MBEDTLS_INCLUDE_DIR mbedtls/aes.h REQUIRED)
find_library(MBEDCRYPTO_LIB mbedcrypto REQUIRED)
add_library(brawl_crypto INTERFACE)
target_include_directories(brawl_crypto SYSTEM INTERFACE ${MBEDTLS_INCLUDE_DIR})
target_link_libraries(brawl_crypto INTERFACE OpenSSL::Crypto ${MBEDCRYPTO_LIB})
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# Recast/Detour ships neither a CMake nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recastnavigation INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# stb is header-only.
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

find_package(GTest)
find_package(benchmark)

# {fmt}, header-only, where the bytes written must not depend on the standard library's formatting.
find_path(FMT_INCLUDE_DIR fmt/format.h REQUIRED)
add_library(brawl_fmt INTERFACE)
target_include_directories(brawl_fmt SYSTEM INTERFACE ${FMT_INCLUDE_DIR})
target_compile_definitions(brawl_fmt INTERFACE FMT_HEADER_ONLY=1)
