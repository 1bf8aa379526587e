# brawl_layer(NAME [LOWER_LAYER...])
# Builds every .cpp below NAME/ into a static library. The include path of the library is a
# folder of its own in the build tree that holds a link to NAME/ only; lower layers come in
# through target_link_libraries, so a layer can include itself and what lies below it.
function(brawl_layer name)
  set(inc "${CMAKE_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${inc}")
  if(NOT EXISTS "${inc}/${name}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${name}" "${inc}/${name}" SYMBOLIC)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${name}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${name}/*.h")
  # Sources under a web/ folder belong to the browser build only.
  if(NOT EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "/web/[^/]*$")
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC "${inc}")
  if(EMSCRIPTEN)
    target_compile_definitions(${name} PUBLIC BRAWL_ASSETS_DIR="/assets") # packed into the page's data
  endif()
  foreach(lower ${ARGN})
    target_link_libraries(${name} PUBLIC ${lower})
  endforeach()
  set(layer_cmake "${CMAKE_SOURCE_DIR}/${name}/Layer.cmake")
  if(EXISTS "${layer_cmake}")
    include("${layer_cmake}")
  endif()
endfunction()
