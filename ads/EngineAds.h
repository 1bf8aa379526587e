#pragma once
// The adapter of the engine's ads service inside the facade. It answers false to all its queries
// and shows nothing (the facade is served by AdMob); full-screen ads of the engine's service are
// reached directly by FAdsK.
#include "ads/AdType.h"
#include "vesk/core/ScriptableSingleton.h"

#include <functional>

namespace Vesk {

class EngineAds : public ScriptableSingleton<EngineAds> {
    ENGINE_ASSET(EngineAds)
public:
    static constexpr const char* rewardPlacementId = "rewardedVideo";
    static constexpr const char* videoPlacementId = "video";

    template <class V>
    void Fields(V&) {}

    static bool isRewardVideoAvaiable() { return false; }
    static bool isVideoAvaiable() { return false; }
    static bool ShowVideo() { return false; }
    static bool ShowRewardVideo(std::function<void()> onFinished, std::function<void()> onFailed = nullptr,
                                std::function<void()> onSkipped = nullptr);
    /// Writes the base start-up line only.
    void OnAdInitialize();
    void OnInitialized() override;
};

} // namespace Vesk
