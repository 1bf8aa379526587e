#pragma once
#include <string>

namespace engine {

/// The assets folder: $BRAWL_ASSETS_DIR when set, else the folder the build was made from.
const std::string& AssetsDir();
void SetAssetsDir(std::string dir);
/// Reads a whole file; false (and `error` set) when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error = nullptr);

} // namespace engine
