/*
 * Finds scenes by name, among registered builders and JSON files, and replaces the active one.
 * LoadSceneNow builds the new scene off to the side, with the World's creation scene pointed at
 * it, and hands it to World::ActivateScene only after the build succeeded, so a failed load leaves
 * the active scene alone. LoadScene goes through the World's load request, which Frame carries out
 * after the frame's destroys. A builder wins over a file of the same name.
 */
#include "engine/core/SceneManager.h"

#include <filesystem>
#include <set>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::map<std::string, std::function<void()>>& Builders() {
    static std::map<std::string, std::function<void()>> b;
    return b;
}
std::string SceneFile(const std::string& name) {
    return AssetsDir() + "/scenes/" + name + ".json";
}
bool ValidName(const std::string& name) {
    // Scene names become file names: keep them to a plain word.
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}
} // namespace

void SceneManager::RegisterBuilder(const std::string& name, std::function<void()> build) {
    Builders()[name] = std::move(build);
}

// The file is read but not parsed, so true does not promise that the scene will load.
bool SceneManager::Exists(const std::string& name) {
    if (!ValidName(name)) return false;
    if (Builders().count(name)) return true;
    std::string text;
    return ReadTextFile(SceneFile(name), text);
}

// The set sorts the names and lists a scene with both a builder and a file once.
std::vector<std::string> SceneManager::Names() {
    std::set<std::string> names;
    for (const auto& [name, build] : Builders())
        names.insert(name);
    // With the error code, a scenes directory that can't be opened gives an empty loop instead of
    // an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(AssetsDir() + "/scenes", ec)) {
        const std::string file = e.path().filename().string();
        // build.json holds the build list and is not a scene. Files whose stem fails ValidName are
        // left out too, since LoadSceneNow would refuse them.
        if (e.path().extension() == ".json" && file != "build.json") {
            const std::string name = e.path().stem().string();
            if (ValidName(name)) names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}

// Read from disk on each call. A missing file, bad JSON or a non-array gives an empty list.
// Entries that aren't strings are skipped and take no index: in ["A", 3, "B"], B has index 1.
std::vector<std::string> SceneManager::BuildList() {
    std::vector<std::string> out;
    std::string text;
    if (ReadTextFile(AssetsDir() + "/scenes/build.json", text)) {
        Json j = Json::parse(text, nullptr, false);
        if (j.is_array())
            for (auto& e : j)
                if (e.is_string()) out.push_back(e.get<std::string>());
    }
    return out;
}

// Gives the first match, or -1 for a scene outside the list; such a scene can still be loaded by
// name.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto list = BuildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

Scene& SceneManager::GetActiveScene() {
    return World::current().activeScene();
}

bool SceneManager::LoadSceneNow(const std::string& name, std::string* error) {
    World& w = World::current();
    auto fail = [&](const std::string& msg) {
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    };
    if (!ValidName(name)) return fail("Unknown scene '" + name + "'");
    auto builder = Builders().find(name);
    Json doc;
    const std::string file = SceneFile(name);
    // The file is read and parsed before any World state changes, so these early returns have
    // nothing to undo.
    if (builder == Builders().end()) {
        std::string text, why;
        if (!ReadTextFile(file, text, &why))
            return fail("Unknown scene '" + name + "' (no builder and no file " + file + ")");
        doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) return fail(file + ": not valid JSON");
    }
    auto next = std::make_unique<Scene>(name, BuildIndexOf(name), true);
    Scene* prev = w.SetCreationScene(next.get());
    // Raised for the length of the build and lowered after the catch blocks, so a build that
    // throws one of the caught exceptions lowers it too.
    ++w.constructing;
    std::string problem;
    try {
        if (builder != Builders().end())
            builder->second();
        else
            SceneLoader::Build(doc, file);
    } catch (const LoadError& e) {
        problem = e.what();
    } catch (const std::exception& e) {
        problem = file + ": " + e.what();
    }
    --w.constructing;
    w.SetCreationScene(prev);
    if (!problem.empty()) {
        // Nothing in the new scene has run a handler yet; just drop it.
        while (!next->roots().empty())
            Object::DestroyImmediate(next->roots().back().get());
        return fail(problem);
    }
    // Ownership passes to the World, which tears down the old scene in this call; pointers to its
    // objects are dead afterwards.
    w.ActivateScene(std::move(next));
    return true;
}

void SceneManager::LoadScene(const std::string& name) {
    // The name is captured by value because the load runs later, when the caller's string may be
    // gone. The result is dropped, so a failure shows up just in the log.
    World::current().RequestSceneLoad([name] { LoadSceneNow(name); });
}

// The index is turned into a name now, so a bad one is logged at once and requests no load.
void SceneManager::LoadScene(int buildIndex) {
    auto list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(list[buildIndex]);
}

} // namespace engine
