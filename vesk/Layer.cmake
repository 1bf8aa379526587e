target_link_libraries(vesk PRIVATE brawl_crypto)
if(EMSCRIPTEN)
  set_source_files_properties("${CMAKE_SOURCE_DIR}/vesk/file/CipherBackendOpenSsl.cpp" PROPERTIES HEADER_FILE_ONLY ON)
endif()
