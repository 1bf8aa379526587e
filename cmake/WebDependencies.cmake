# The browser build's libraries. scripts/web-deps.sh compiles Bullet, SDL2 and mbedtls for wasm from
# their Debian source packages into BRAWL_WEB_PREFIX, and links the header-only libraries' Debian
# headers into BRAWL_WEB_HEADERS (their folders only, never all of /usr/include). Recast/Detour runs
# as the npm package @recast-navigation/wasm beside the game (see engine/nav/web/).
# The targets carry the desktop's names so that the layers link them unchanged.
if(NOT BRAWL_WEB_PREFIX OR NOT BRAWL_WEB_HEADERS)
  message(FATAL_ERROR "the web build needs BRAWL_WEB_PREFIX and BRAWL_WEB_HEADERS (run scripts/web.sh)")
endif()
set(THREADS_PREFER_PTHREAD_FLAG OFF)
add_library(Threads::Threads INTERFACE IMPORTED)

function(brawl_web_lib target)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set(libs)
  foreach(l ${A_LIBS})
    set(f "${BRAWL_WEB_PREFIX}/lib/lib${l}.a")
    if(NOT EXISTS "${f}")
      message(FATAL_ERROR "${f} is missing (run scripts/web.sh)")
    endif()
    list(APPEND libs "${f}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${A_INCLUDES}" INTERFACE_LINK_LIBRARIES "${libs};${A_OPTIONS}")
endfunction()

brawl_web_lib(PkgConfig::BULLET INCLUDES "${BRAWL_WEB_PREFIX}/include/bullet"
  LIBS BulletDynamics BulletCollision LinearMath)
brawl_web_lib(SDL2::SDL2 INCLUDES "${BRAWL_WEB_PREFIX}/include/SDL2" LIBS SDL2)
brawl_web_lib(brawl_crypto INCLUDES "${BRAWL_WEB_PREFIX}/include" LIBS mbedcrypto)
# WebGL 2 comes with Emscripten; there is no loader to link.
brawl_web_lib(PkgConfig::EPOXY OPTIONS "-sUSE_WEBGL2=1;-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
brawl_web_lib(recastnavigation)
foreach(h glm::glm nlohmann_json::nlohmann_json stb brawl_fmt)
  brawl_web_lib(${h} INCLUDES "${BRAWL_WEB_HEADERS}")
endforeach()
set_property(TARGET stb APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${BRAWL_WEB_HEADERS}/stb")
set_property(TARGET brawl_fmt PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
