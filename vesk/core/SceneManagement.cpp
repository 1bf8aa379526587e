/*
 * Runs onStart synchronously before requesting the load, so the callback still sees the current
 * scene, and if it throws, no load is requested.
 */
#include "vesk/core/SceneManagement.h"

#include "engine/core/SceneManager.h"

namespace Vesk::SceneManagement {

void SceneManager::LoadScene(const std::string& sceneName, const std::function<void()>& onStart) {
    if (onStart) onStart();
    engine::SceneManager::LoadScene(sceneName);
}

void SceneManager::LoadScene(int sceneIndex, const std::function<void()>& onStart) {
    if (onStart) onStart();
    engine::SceneManager::LoadScene(sceneIndex);
}

} // namespace Vesk::SceneManagement
