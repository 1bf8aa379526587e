# Libraries the engine layer wraps. Their headers are used only inside engine/ .cpp files.
target_link_libraries(engine PUBLIC glm::glm nlohmann_json::nlohmann_json Threads::Threads
  PRIVATE PkgConfig::BULLET recastnavigation SDL2::SDL2 PkgConfig::EPOXY stb)
