# Libraries the engine layer wraps. Their headers are used only inside engine/ .cpp files.
target_link_libraries(engine PUBLIC glm::glm nlohmann_json::nlohmann_json Threads::Threads brawl_fmt
  PRIVATE PkgConfig::BULLET recastnavigation SDL2::SDL2 PkgConfig::EPOXY stb)
# The browser build replaces the desktop's platform pieces by those under */web/ (see cmake/Layer.cmake).
if(EMSCRIPTEN)
  set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/nav/NavRuntime.cpp"
    "${CMAKE_SOURCE_DIR}/engine/platform/Desktop.cpp" PROPERTIES HEADER_FILE_ONLY ON)
endif()
