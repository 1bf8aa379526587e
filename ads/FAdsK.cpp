#include "ads/FAdsK.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

bool FAdsK::ShowAds() {
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now < lastAdsTime + adsFreq) return true;
    lastAdsTime = now;
    engine::Log::Error("TRY SHOW ADS");
    // No ad network is wired in yet: nothing is ready.
    return false;
}
