#include "app/StartupChecks.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/ImageFile.h"
#include "game/match/GameConfig.h"
#include "vesk/file/Device.h"

namespace fs = std::filesystem;

namespace {

/// The files under `dir` (recursively) whose names end in `suffix`, sorted.
std::vector<fs::path> FilesEndingIn(const fs::path& dir, const std::string& suffix) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// Loads a configuration asset the way the game does and turns its first error line into the
/// message; the loaders log and give null instead of throwing.
template <class T>
bool LoadsCleanly(const std::string& name, const std::string& file, std::string& error) {
    std::string first;
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error && first.empty()) first = std::string(text);
    });
    engine::World world; // a scratch World: its asset store goes with it
    const bool loaded = engine::Resources::Load<T>(name) != nullptr;
    engine::Log::SetSink(std::move(previous));
    if (loaded && first.empty()) return true;
    error = first.empty() ? file + ": cannot be loaded" : first;
    if (error.find(file) == std::string::npos) error = file + ": " + error;
    return false;
}

} // namespace

bool CheckGameAssets(std::string& error) {
    const fs::path assets = engine::AssetsDir();
    std::error_code ec;
    if (!fs::is_directory(assets / "scenes", ec)) {
        error = "no game assets in " + assets.string() +
                " (install the game with its assets, or point BRAWL_ASSETS_DIR at them)";
        return false;
    }

    // Configuration assets: the ones the game cannot do without are read with their own fields;
    // every other one must at least be a JSON object.
    const std::map<std::string, std::function<bool(const std::string&, std::string&)>> typed = {
        {"GameConfig",
         [](const std::string& f, std::string& e) { return LoadsCleanly<GameConfig>("GameConfig", f, e); }},
        {"Device",
         [](const std::string& f, std::string& e) { return LoadsCleanly<Vesk::Device>("Device", f, e); }},
    };
    for (const auto& [name, check] : typed) {
        const std::string file = (assets / "resources" / (name + ".json")).string();
        if (!fs::exists(file, ec)) {
            error = file + ": missing (a configuration asset the game needs)";
            return false;
        }
        if (!check(file, error)) return false;
    }
    for (const fs::path& file : FilesEndingIn(assets / "resources", ".json")) {
        std::string text;
        if (!engine::ReadTextFile(file.string(), text)) {
            error = file.string() + ": cannot be read";
            return false;
        }
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            error = file.string() + ": not a JSON object";
            return false;
        }
    }

    // Animation controllers, with the clips they name.
    for (const fs::path& file : FilesEndingIn(assets / "animation", ".controller.json")) {
        try {
            engine::AnimatorController::Load(file.string());
        } catch (const std::exception& e) {
            error = e.what();
            if (error.find(file.string()) == std::string::npos) error = file.string() + ": " + error;
            return false;
        }
    }

    // Textures.
    for (const fs::path& file : FilesEndingIn(assets / "textures", ".png")) {
        engine::ImageData image;
        std::string why;
        if (!engine::ReadImageFile(file.string(), image, &why)) {
            error = why.find(file.string()) == std::string::npos ? file.string() + ": " + why : why;
            return false;
        }
    }
    return true;
}
