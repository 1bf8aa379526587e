#pragma once
// Scene loading with a call before it: runs onStart (when given), then replaces the current scene
// with the named or numbered one at the end of the frame.
#include <functional>
#include <string>

namespace Vesk::SceneManagement {

class SceneManager {
public:
    static void LoadScene(const std::string& sceneName, const std::function<void()>& onStart = {});
    static void LoadScene(int sceneIndex, const std::function<void()>& onStart = {});
};

} // namespace Vesk::SceneManagement
