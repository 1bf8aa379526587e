#pragma once
// Starts the engine's ads service and shows its banner as soon as the banner placement is ready,
// checking every half second of game time.
#include "engine/core/ComponentType.h"
#include "engine/core/Routine.h"
#include "vesk/core/ManagerSingleton.h"

#include <string>

class EngineBannerAds : public Vesk::ManagerSingleton<EngineBannerAds> {
    ENGINE_COMPONENT(EngineBannerAds)
public:
    std::string bannerPlacement = "banner";
    bool testMode = true;
    std::string gameIDAndroid;
    std::string gameIDiOS; ///< kept; not read

    template <class V>
    void Fields(V& v) {
        v("bannerPlacement", bannerPlacement);
        v("testMode", testMode);
        v("gameIDAndroid", gameIDAndroid);
        v("gameIDiOS", gameIDiOS);
    }

    const std::string& gameID() const { return gameIDAndroid; }
    void Start() override;

private:
    engine::Routine ShowBannerWhenReady();
};
