#pragma once
// Scene loading by name or build index. A scene is either built in code (RegisterBuilder) or read
// from assets/scenes/<name>.json. The build list (indexes) is assets/scenes/build.json.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

class SceneManager {
public:
    /// Replaces the active scene at the end of this frame.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    /// Replaces the active scene now; false (error set and logged) for an unknown or bad scene,
    /// in which case the current scene stays.
    static bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
    static bool Exists(const std::string& name);
    /// Every scene that Exists: the code-built ones and the JSON files under assets/scenes, sorted.
    static std::vector<std::string> Names();
    static Scene& GetActiveScene();
    /// `build` creates the scene's objects with Object::Create.
    static void RegisterBuilder(const std::string& name, std::function<void()> build);
    static std::vector<std::string> BuildList();
    static int BuildIndexOf(const std::string& name);
};

} // namespace engine
