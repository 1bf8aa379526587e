/*
 * Builds save file paths under the persistent data directory and supplies the settings asset, with
 * default-constructed settings when no instance exists.
 */
#include "vesk/file/Device.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace Vesk {

ENGINE_DEFINE_ASSET(Device)

std::string Device::filePath(const std::string& fileName) {
    const std::string& dir = engine::Application::PersistentDataPath();
    if (dir.empty()) return fileName;
    return dir.back() == '/' ? dir + fileName : dir + "/" + fileName;
}

const Device& Device::Settings() {
    if (const Device* d = instance()) return *d;
    // Both statics outlive the call, so the returned reference stays valid and later misses are
    // not logged again.
    static const Device fallback;
    static bool reported = false;
    if (!reported) {
        reported = true;
        engine::Log::Error("The save-file settings asset resources/" + resourceName() +
                           ".json is missing; built-in settings are used.");
    }
    return fallback;
}

} // namespace Vesk
