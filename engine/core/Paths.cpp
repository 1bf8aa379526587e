#include "engine/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
bool IsAssetsDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "scenes", ec) &&
           std::filesystem::is_directory(dir / "resources", ec);
}

std::string FindAssetsDir() {
    if (const char* e = std::getenv("BRAWL_ASSETS_DIR"); e && *e) return std::string(e);
    // Next to the program: an installed tree keeps them in share/brawl/assets beside bin/, a build
    // tree links them into its top folder (one or two levels above the programs).
    const std::string exe = ExecutableDirectory();
    if (!exe.empty()) {
        const std::filesystem::path base(exe);
        for (const std::filesystem::path& candidate :
             {base / "assets", base / ".." / "assets", base / ".." / ".." / "assets",
              base / ".." / "share" / "brawl" / "assets"})
            if (IsAssetsDir(candidate)) return candidate.lexically_normal().string();
    }
#ifdef BRAWL_ASSETS_DIR
    // The browser build packs the assets at a fixed place in its virtual file system.
    if (IsAssetsDir(BRAWL_ASSETS_DIR)) return BRAWL_ASSETS_DIR;
#endif
    return "assets"; // the working directory's, as a last resort; a missing file names this path
}

std::string& Dir() {
    static std::string d = FindAssetsDir();
    return d;
}
} // namespace

const std::string& AssetsDir() {
    return Dir();
}
void SetAssetsDir(std::string dir) {
    Dir() = std::move(dir);
}

bool ReadTextFile(const std::string& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "read error";
        return false;
    }
    out = ss.str();
    return true;
}

} // namespace engine
