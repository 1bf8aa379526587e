/*
 * Refuses rewarded videos without calling any of the three callbacks, and routes initialisation
 * through OnAdInitialize to the base class.
 */
#include "ads/EngineAds.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_ASSET(Vesk::EngineAds)

namespace Vesk {

bool EngineAds::ShowRewardVideo(std::function<void()>, std::function<void()>, std::function<void()>) {
    return false;
}

void EngineAds::OnInitialized() {
    OnAdInitialize();
}

void EngineAds::OnAdInitialize() {
    // The qualified name bypasses virtual dispatch; a plain OnInitialized() would recurse without
    // end.
    ScriptableSingleton<EngineAds>::OnInitialized();
}

} // namespace Vesk
