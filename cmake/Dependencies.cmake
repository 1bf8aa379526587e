# Third-party libraries, all from Debian packages (see scripts/setup.sh).

# The programs' heap (brawl_allocator, linked by the game, the benchmarks and the tests): mimalloc,
# whose pages each hold blocks of one size, so the many small objects of a kind that a frame walks
# (transforms, components, bodies) sit closer together than glibc's malloc puts them. Nothing calls
# it by name: it takes malloc over for the whole process as long as the link keeps it. The browser
# build and the sanitizer builds keep their own allocators.
option(BRAWL_MIMALLOC "Run the desktop programs on mimalloc" ON)
add_library(brawl_allocator INTERFACE)
if(BRAWL_MIMALLOC AND NOT EMSCRIPTEN AND NOT BRAWL_SANITIZE)
  find_package(mimalloc 2.0 REQUIRED)
  set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>"
      "LINKER:--pop-state")
  set(CMAKE_LINK_LIBRARY_USING_NO_AS_NEEDED_SUPPORTED TRUE)
  target_link_libraries(brawl_allocator INTERFACE "$<LINK_LIBRARY:NO_AS_NEEDED,mimalloc>")
endif()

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
