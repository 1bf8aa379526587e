#pragma once
// The ads facade over both networks (the engine's ads service and AdMob), asked in the order of
// two lists: `networks` for interstitials and banners, `rewardedNetWorks` for rewarded videos.
// Its informational log lines (and those of the AdMob asset) appear only with `showVeskLog`.
#include "ads/AdType.h"
#include "vesk/core/ScriptableSingleton.h"

#include <functional>
#include <string>
#include <vector>

namespace Vesk {

class Monetization : public ScriptableSingleton<Monetization> {
    ENGINE_ASSET(Monetization)
public:
    enum class AdNetwork { Engine = 0, Admob = 1 };

    bool showVeskLog = false;
    bool showDummyClient = false; ///< kept in the asset; not read
    std::vector<AdNetwork> networks{AdNetwork::Engine, AdNetwork::Admob};
    std::vector<AdNetwork> rewardedNetWorks{AdNetwork::Engine, AdNetwork::Admob};

    template <class V>
    void Fields(V& v) {
        v("showVeskLog", showVeskLog);
        v("showDummyClient", showDummyClient);
        v("networks", networks);
        v("rewardedNetWorks", rewardedNetWorks);
    }

    static bool isInterstitialAvaiable();
    static bool isRewardVideoAvaiable();

    static bool Show(const AdTypes& types);
    static void Hide(const AdTypes& types);
    static bool ShowVideo();
    static bool ShowRewardVideo(std::function<void()> onCompleted, std::function<void()> onSkipped = nullptr,
                                std::function<void()> onCancelled = nullptr);

    static const char* ToString(AdNetwork network);

    /// The gated log lines: written only when the asset's showVeskLog is set.
    static bool logEnabled();
    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
};

} // namespace Vesk
