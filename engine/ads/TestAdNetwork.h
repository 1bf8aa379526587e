#pragma once
// Our own test ad network, the only back end of the ads service: requests are answered after a set
// delay of real time with a set fill rate (or a load error), an interstitial is a full-screen card
// plainly marked as a test ad with a countdown and a close button, a rewarded video is the same
// card with a progress bar that grants its reward only at its end, and banners are strips at the
// top or bottom of the screen. While a card is up it takes every pointer and key and holds game
// time still. With `autoClose` (headless runs) the cards close themselves when their time is up,
// on the game's (virtual) real time, and fills are drawn from the network's own seeded generator,
// so the same seed gives the same ads.
#include "engine/ads/MobileAds.h"

#include <cstdint>
#include <string>

namespace engine {
class Object;
}

namespace engine::ads {

struct TestAdSettings {
    float loadDelay = 1.5f;          ///< real seconds from a request to its answer
    float fillRate = 1.0f;           ///< chance that an answered request holds an ad
    bool failLoads = false;          ///< every request ends in a load error
    float interstitialSeconds = 5.f; ///< countdown before an interstitial can be closed
    float videoSeconds = 15.f;       ///< length of a rewarded video
    double rewardAmount = 1;         ///< the amount a rewarded event carries
    bool autoClose = false;          ///< cards close themselves when their time is up (headless: on)
    float autoCloseVideoAfter = -1;  ///< >= 0: an auto-closed video is closed after this many seconds
    std::uint64_t seed = 1;
};

class TestAdNetwork {
public:
    /// The current World's settings: assets/resources/TestAdNetwork.json when it exists (read when
    /// the World first asks; a malformed file is reported and the defaults stand), unless Configure
    /// replaced them. Every World starts from the file again.
    static const TestAdSettings& Settings();
    /// Replaces the current World's settings; the seed restarts its fill draws.
    static void Configure(const TestAdSettings& settings);

    /// A full-screen ad is on the screen.
    static bool isShowing();
    /// Presses the card's close button: an interstitial closes once its countdown is over, a
    /// video at any time (before its end, for nothing). False when nothing was closed.
    static bool PressClose();
    /// Seconds until the card on the screen can be closed (an interstitial) or has paid (a
    /// video); 0 when that time has come or nothing is shown.
    static float secondsLeft();
    /// The card's top object while one is up, else null.
    static Object* card();
    /// Full-screen ads shown in the current World so far.
    static int fullScreenShown();
    /// Banners on the screen now.
    static int bannersVisible();
};

} // namespace engine::ads
