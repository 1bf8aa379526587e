/*
 * Chooses the directory for save files and tests it before handing it out. ResolveDataDirectory
 * takes the override or SDL's per-user path, creates it and has Writable put a probe file there.
 * Each failure returns an empty string, with a message if the caller passed an error pointer.
 */
#include "engine/platform/DataDirectory.h"

#include "engine/core/Paths.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
extern "C" void brawl_web_persist(); // engine/platform/web/WebPage.js
#endif

#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* OrgName = "vesk";
constexpr const char* AppName = "brawl";

bool Writable(const fs::path& dir) {
    const fs::path probe = dir / ".write-test";
    {
        // The inner block closes the stream before the removal below; Windows refuses to delete a
        // file that is still open.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "ok";
        if (!out) return false;
    }
    std::error_code ec;
    // With an error code the call does not throw, and a probe that cannot be removed still counts
    // as writable.
    fs::remove(probe, ec);
    return true;
}
} // namespace

std::string ExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    // SDL allocates the string, so it is copied first and then released with SDL_free.
    SDL_free(base);
    return dir;
}

std::string ResolveDataDirectory(const std::string& overrideDir, std::string* error) {
    std::string dir;
    if (!overrideDir.empty()) {
        dir = overrideDir;
    } else {
        char* pref = SDL_GetPrefPath(OrgName, AppName);
        if (!pref) {
            if (error) *error = std::string("cannot find a per-user data directory: ") + SDL_GetError();
            return {};
        }
        dir = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        if (error) *error = dir + ": data directory cannot be created" + (ec ? ": " + ec.message() : "");
        return {};
    }
    if (!Writable(dir)) {
        if (error) *error = dir + ": data directory is not writable";
        return {};
    }
    // dir is not empty here, as the directory check above fails for an empty path, so back() is
    // valid. "/tmp/save" becomes "/tmp/save/", and file names can be appended directly.
    if (dir.back() != '/') dir += '/';
    return dir;
}

void DataDirectoryChanged() {
#ifdef __EMSCRIPTEN__
    // The page writes the in-memory directory back to IndexedDB (web/index.html); calls coalesce.
    brawl_web_persist();
#endif
}

} // namespace engine
