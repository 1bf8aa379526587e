#pragma once
// The AdMob network inside the facade: ad unit ids, banner sizes and show-on-load flags (settings
// of assets/resources/AdMob.json; test ids by default), and the placements it keeps: a top and a
// bottom banner, an interstitial and the shared rewarded video, each requested again when closed.
#include "ads/AdType.h"
#include "engine/ads/MobileAds.h"
#include "vesk/core/ScriptableSingleton.h"

#include <functional>
#include <memory>
#include <string>

namespace Vesk {

class AdMob : public ScriptableSingleton<AdMob> {
    ENGINE_ASSET(AdMob)
public:
    using BannerPtr = std::unique_ptr<engine::ads::BannerView>;

    static constexpr int adUnitIdLength = 38;

    AdSize bannerTopSize = AdSize::SMART_BANNER;
    AdSize bannerBottomSize = AdSize::SMART_BANNER;
    std::string bannerTopAndroid, bannerBottomAndroid, interstitialAndroid, rewardVideoAndroid;
    std::string bannerTopIOS, bannerBottomIOS, interstitialIOS, rewardVideoIOS; ///< kept; not read
    bool showBannerTopOnLoaded = false;
    bool showBannerBottomOnLoaded = false;
    bool showInstertitialOnLoaded = false;

    template <class V>
    void Fields(V& v) {
        v("bannerTopSize", bannerTopSize);
        v("bannerBottomSize", bannerBottomSize);
        v("bannerTopAndroid", bannerTopAndroid);
        v("bannerBottomAndroid", bannerBottomAndroid);
        v("interstitialAndroid", interstitialAndroid);
        v("rewardVideoAndroid", rewardVideoAndroid);
        v("bannerTopIOS", bannerTopIOS);
        v("bannerBottomIOS", bannerBottomIOS);
        v("interstitialIOS", interstitialIOS);
        v("rewardVideoIOS", rewardVideoIOS);
        v("showBannerTopOnLoaded", showBannerTopOnLoaded);
        v("showBannerBottomOnLoaded", showBannerBottomOnLoaded);
        v("showInstertitialOnLoaded", showInstertitialOnLoaded);
    }

    bool isAndroid() const { return true; }
    const std::string& bannerTop() const { return bannerTopAndroid; }
    const std::string& bannerBottom() const { return bannerBottomAndroid; }
    const std::string& interstitial() const { return interstitialAndroid; }
    const std::string& rewardVideo() const { return rewardVideoAndroid; }

    // The placements of the run (of the running World) and the stored reward callbacks.
    static BannerPtr& bannerTopAd();
    static BannerPtr& bannerBottomAd();
    static std::unique_ptr<engine::ads::InterstitialAd>& interstitialAd();
    static engine::ads::RewardBasedVideoAd*& rewardVideoAds();
    static std::function<void()>& OnVideoRewarded();
    static std::function<void()>& OnVideoSkipped();
    static std::function<void()>& OnVideoCancelled();

    /// The editor's check of an id field: empty, or without a space.
    static bool Validate(const std::string& adUnitId);

    static bool Show(const AdTypes& types);
    static bool Hide(const AdTypes& types);
    static void Create(const AdTypes& types);
    static bool ShowRewardVideo(std::function<void()> onComplete, std::function<void()> onSkipped,
                                std::function<void()> onCancelled);
    static bool ShowBanner(engine::ads::BannerView* banner);
    static bool HideBanner(engine::ads::BannerView* banner);
    static void CreateBanner(BannerPtr& banner, const std::string& uid, engine::ads::AdPosition position,
                             AdSize size);
    static void CreateInterstitial();
    static void CreateVideoReward();
    static engine::ads::AdSize GetAdSize(AdSize size);
    static const std::string& GetBanner(engine::ads::AdPosition position);

    void OnInitialized() override;
    void OnAdInitialize();

    static void BANNER_TOP_OnAdLoaded();
    static void BANNER_BOTTOM_OnAdLoaded();
    static void BANNER_TOP_OnAdClosed();
    static void BANNER_BOTTOM_OnAdClosed();
    static void INTERSTITIAL_OnAdLoaded();
    static void INTERSTITIAL_OnAdClosed();
    static void REWARD_VIDEO_OnAdClosed();
    static void RewardVideoAds_OnAdLoaded();
    static void RewardVideoAds_OnAdRewarded(engine::ads::Reward reward);
};

} // namespace Vesk
