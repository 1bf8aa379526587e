#pragma once
#include <string>

namespace engine {

/// The assets folder: $BRAWL_ASSETS_DIR when set, else found from the program's own folder
/// (ExecutableDirectory): "assets" in it or one or two levels above it (a build tree), or
/// "../share/brawl/assets" (an installed tree). Never a path compiled in.
const std::string& AssetsDir();
/// The folder that holds the running program, with a trailing slash (SDL's base path); empty when
/// the system cannot tell.
std::string ExecutableDirectory();
void SetAssetsDir(std::string dir);
/// Reads a whole file; false (and `error` set) when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error = nullptr);

} // namespace engine
