#include "ads/FAdsK.h"

#include "ads/AdMob.h"
#include "ads/EngineAds.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

bool FAdsK::ShowAds() {
    using engine::ads::Advertisement;
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now < lastAdsTime + adsFreq) return true;
    lastAdsTime = now; // a failed attempt also starts a new pause
    engine::Log::Error("TRY SHOW ADS");
    if (Advertisement::IsReady(Vesk::EngineAds::videoPlacementId)) {
        Advertisement::Show(Vesk::EngineAds::videoPlacementId);
        return true;
    }
    if (Advertisement::IsReady(Vesk::EngineAds::rewardPlacementId)) {
        Advertisement::Show(Vesk::EngineAds::rewardPlacementId); // a plain full-screen ad: no reward
        return true;
    }
    if (auto& ad = Vesk::AdMob::interstitialAd(); ad && ad->IsLoaded()) {
        ad->Show();
        return true;
    }
    if (auto* video = Vesk::AdMob::rewardVideoAds(); video && video->IsLoaded()) {
        video->Show(); // no reward callback is set here
        return true;
    }
    return false;
}
