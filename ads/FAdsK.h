#pragma once

/// The throttled full-screen ad step: at most one attempt every `adsFreq` seconds of real time.
class FAdsK {
public:
    static constexpr float adsFreq = 30.0f;
    static inline float lastAdsTime = 0;
    /// True when an ad was shown or the call fell inside the pause; false when nothing was ready.
    static bool ShowAds();
};
