#include "engine/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::string& Dir() {
    static std::string d = [] {
        if (const char* e = std::getenv("BRAWL_ASSETS_DIR"); e && *e) return std::string(e);
#ifdef BRAWL_ASSETS_DIR
        return std::string(BRAWL_ASSETS_DIR);
#else
        return std::string("assets");
#endif
    }();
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
