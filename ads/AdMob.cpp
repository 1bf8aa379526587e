/*
 * Holds one top banner, one bottom banner, one interstitial and a pointer to the shared rewarded
 * video, and requests all four when the settings asset initialises. They live in a static struct
 * tied to the World's generation, so code reaches them through P() or the accessors built on it.
 * The load and close handlers are static functions that find their ad the same way and take ids
 * and flags from the asset. Without an asset instance they fall back to empty ids and smart
 * banners. Show and Hide act on whatever the slots hold at that moment.
 */
#include "ads/AdMob.h"

#include "ads/Monetization.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "vesk/core/String.h"

#include <exception>
#include <sstream>

ENGINE_DEFINE_ASSET(Vesk::AdMob)

namespace Vesk {

using engine::ads::AdPosition;
using engine::ads::AdRequest;
using engine::ads::BannerView;
using engine::ads::InterstitialAd;
using engine::ads::RewardBasedVideoAd;

namespace {

// The placements and callbacks of the running World (a test's new World starts without them).
struct Placements {
    AdMob::BannerPtr top, bottom;
    std::unique_ptr<InterstitialAd> interstitial;
    // Not owned: it points to the object from RewardBasedVideoAd::Instance(). Null also means that
    // the handlers are not yet subscribed in this World, which CreateVideoReward relies on.
    RewardBasedVideoAd* video = nullptr;
    std::function<void()> rewarded, skipped, cancelled;
    // Subscriptions, so that the handlers can be taken off again.
    engine::Event<>::Handle topLoaded = 0, topClosed = 0, bottomLoaded = 0, bottomClosed = 0;
    engine::Event<>::Handle interstitialLoaded = 0, interstitialClosed = 0;
    uint64_t world = 0;
};
// The reset is lazy: it happens at the first access after the World's generation changed. A
// reference taken earlier still names the same static object, but its contents are replaced by
// that reset.
Placements& P() {
    static Placements p;
    if (p.world != engine::World::generation()) {
        // The old World's ad objects are inert now; letting them go touches no World.
        p = Placements{};
        // Must follow the reset, which also sets world back to 0. Without this line the next call
        // would see a mismatch again and clear the placements just made.
        p.world = engine::World::generation();
    }
    return p;
}

const std::string kRed = "FF0000";

std::string Red(const std::string& text) {
    return String::color(text, engine::Color(1, 0, 0, 1));
}

AdMob* Settings() {
    return AdMob::instance();
}

} // namespace

AdMob::BannerPtr& AdMob::bannerTopAd() {
    return P().top;
}
AdMob::BannerPtr& AdMob::bannerBottomAd() {
    return P().bottom;
}
std::unique_ptr<InterstitialAd>& AdMob::interstitialAd() {
    return P().interstitial;
}
RewardBasedVideoAd*& AdMob::rewardVideoAds() {
    return P().video;
}
std::function<void()>& AdMob::OnVideoRewarded() {
    return P().rewarded;
}
std::function<void()>& AdMob::OnVideoSkipped() {
    return P().skipped;
}
std::function<void()>& AdMob::OnVideoCancelled() {
    return P().cancelled;
}

// Only the space character is refused; the length is not checked. An empty string and "abc" pass,
// "ab c" fails.
bool AdMob::Validate(const std::string& adUnitId) {
    return adUnitId.empty() || adUnitId.find(' ') == std::string::npos;
}

engine::ads::AdSize AdMob::GetAdSize(AdSize size) {
    switch (size) {
    case AdSize::BANNER:
        return engine::ads::AdSize::Banner;
    case AdSize::SMART_BANNER:
        return engine::ads::AdSize::SmartBanner;
    case AdSize::IAB_BANNER:
        return engine::ads::AdSize::IABBanner;
    case AdSize::LEADERBOARD:
        return engine::ads::AdSize::Leaderboard;
    case AdSize::MEDIUM_RECTANGLE:
        return engine::ads::AdSize::MediumRectangle;
    }
    // Kept after the switch instead of in a default label, so that a compiler can still warn when
    // a new enumerator has no case.
    return engine::ads::AdSize::SmartBanner;
}

const std::string& AdMob::GetBanner(AdPosition position) {
    // Static because a reference is returned; a plain local string would be gone by the time the
    // caller reads it.
    static const std::string none;
    AdMob* a = Settings();
    if (!a) return none;
    return position == AdPosition::Top ? a->bannerTop() : a->bannerBottom();
}

void AdMob::OnInitialized() {
    ScriptableSingleton<AdMob>::OnInitialized();
    OnAdInitialize();
}

void AdMob::OnAdInitialize() {
    engine::Log::Info("Init admob");
    // The four requests share one try block, so an exception skips those after it: if the bottom
    // banner throws, the top one stays and neither the interstitial nor the video is requested.
    // The error is logged past the showVeskLog gate, and start-up goes on.
    try {
        CreateBanner(bannerTopAd(), bannerTop(), AdPosition::Top, bannerTopSize);
        CreateBanner(bannerBottomAd(), bannerBottom(), AdPosition::Bottom, bannerBottomSize);
        CreateInterstitial();
        CreateVideoReward();
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("[AdMob] Some error occured: ") + e.what());
    }
}

// Fills a slot with a new banner and subscribes the handlers of its position. The slot must belong
// to that position, because the handlers look up the top or bottom slot themselves. The assignment
// frees an earlier BannerView without calling Destroy on it, so the close handlers do that
// beforehand.
void AdMob::CreateBanner(BannerPtr& banner, const std::string& uid, AdPosition position, AdSize size) {
    const AdRequest request = AdRequest::Default();
    banner = std::make_unique<BannerView>(uid, GetAdSize(size), position);
    Placements& p = P();
    if (position == AdPosition::Top) {
        p.topClosed = banner->OnAdClosed.Add(&AdMob::BANNER_TOP_OnAdClosed);
        p.topLoaded = banner->OnAdLoaded.Add(&AdMob::BANNER_TOP_OnAdLoaded);
    } else {
        p.bottomClosed = banner->OnAdClosed.Add(&AdMob::BANNER_BOTTOM_OnAdClosed);
        p.bottomLoaded = banner->OnAdLoaded.Add(&AdMob::BANNER_BOTTOM_OnAdLoaded);
    }
    // Comes after the subscriptions, so that a load that finishes at once still reaches the
    // OnAdLoaded handler.
    banner->LoadAd(request);
    Monetization::Log(Red("Request BANNER"));
}

void AdMob::BANNER_TOP_OnAdLoaded() {
    if (!bannerTopAd()) return;
    Monetization::Log("BANNER_TOP was loaded");
    AdMob* a = Settings();
    // A missing asset counts as a cleared flag. The hidden banner stays in its slot, where
    // ShowBanner can bring it up later.
    if (!(a && a->showBannerTopOnLoaded)) bannerTopAd()->Hide();
}

void AdMob::BANNER_BOTTOM_OnAdLoaded() {
    if (!bannerBottomAd()) return;
    Monetization::Log("BANNER_BOTTOM was loaded");
    AdMob* a = Settings();
    if (!(a && a->showBannerBottomOnLoaded)) bannerBottomAd()->Hide();
}

// Also serves Create, so the slot may be empty; then only the new request runs. The handlers come
// off before Destroy, so that an event raised during the teardown cannot enter this function
// again.
void AdMob::BANNER_TOP_OnAdClosed() {
    Placements& p = P();
    if (p.top) {
        p.top->OnAdClosed.Remove(p.topClosed);
        p.top->OnAdLoaded.Remove(p.topLoaded);
        p.top->Destroy();
    }
    AdMob* a = Settings();
    CreateBanner(bannerTopAd(), GetBanner(AdPosition::Top), AdPosition::Top,
                 a ? a->bannerTopSize : AdSize::SMART_BANNER);
}

// Follows the same steps as the top banner with the bottom slot, handles and size; a change to one
// usually belongs in both.
void AdMob::BANNER_BOTTOM_OnAdClosed() {
    Placements& p = P();
    if (p.bottom) {
        p.bottom->OnAdClosed.Remove(p.bottomClosed);
        p.bottom->OnAdLoaded.Remove(p.bottomLoaded);
        p.bottom->Destroy();
    }
    AdMob* a = Settings();
    CreateBanner(bannerBottomAd(), GetBanner(AdPosition::Bottom), AdPosition::Bottom,
                 a ? a->bannerBottomSize : AdSize::SMART_BANNER);
}

// Null stands for an empty slot and gives false, which lets Show try the next type. True means
// that a banner object was there, not that its ad has finished loading.
bool AdMob::ShowBanner(BannerView* banner) {
    if (!banner) {
        Monetization::LogWarning("BANNER wasn't loaded!\n Show failed.");
        return false;
    }
    banner->Show();
    Monetization::Log(
        String::color("SHOW BANNER_" + std::string(banner == bannerTopAd().get() ? "TOP" : "BOTTOM"), kRed));
    return true;
}

bool AdMob::HideBanner(BannerView* banner) {
    if (!banner) {
        Monetization::LogWarning("BANNER wasn't loaded!\n Hide failed.");
        return false;
    }
    banner->Hide();
    Monetization::Log(
        String::color("HIDE BANNER_" + std::string(banner == bannerTopAd().get() ? "TOP" : "BOTTOM"), kRed));
    return true;
}

// Builds a new object for each request and reads the id from the asset again, so a changed id
// applies from the next request on.
void AdMob::CreateInterstitial() {
    Placements& p = P();
    if (p.interstitial) p.interstitial->Destroy();
    const AdRequest request = AdRequest::Default();
    AdMob* a = Settings();
    p.interstitial = std::make_unique<InterstitialAd>(a ? a->interstitial() : std::string());
    p.interstitialClosed = p.interstitial->OnAdClosed.Add(&AdMob::INTERSTITIAL_OnAdClosed);
    p.interstitialLoaded = p.interstitial->OnAdLoaded.Add(&AdMob::INTERSTITIAL_OnAdLoaded);
    p.interstitial->LoadAd(request);
    Monetization::Log(Red("Request INTERSTITIAL!"));
}

void AdMob::INTERSTITIAL_OnAdLoaded() {
    InterstitialAd* ad = interstitialAd().get();
    if (ad && ad->IsLoaded()) {
        AdMob* a = Settings();
        // Shows itself only once: clearing the flag lets the replacement, requested after this ad
        // closes, load quietly. With the flag left set, each close would lead to another ad being
        // loaded and shown.
        if (a && a->showInstertitialOnLoaded) {
            ad->Show();
            a->showInstertitialOnLoaded = false; // in the loaded asset, for the rest of the run
        }
        Monetization::Log("INTERTSTITIAL was loaded");
    }
}

void AdMob::INTERSTITIAL_OnAdClosed() {
    Placements& p = P();
    if (p.interstitial) {
        p.interstitial->OnAdClosed.Remove(p.interstitialClosed);
        p.interstitial->OnAdLoaded.Remove(p.interstitialLoaded);
        p.interstitial->Destroy();
    }
    CreateInterstitial();
}

// The video object is shared, so it is kept and only loaded again. The first call in a World
// subscribes the three handlers; later calls skip that, since a second subscription would run the
// reward callback twice for one video.
void AdMob::CreateVideoReward() {
    const AdRequest request = AdRequest::Default();
    // Has to be read before the next line, which makes the pointer non-null.
    const bool wasSet = rewardVideoAds() != nullptr;
    rewardVideoAds() = &RewardBasedVideoAd::Instance();
    RewardBasedVideoAd* video = rewardVideoAds();
    if (wasSet) {
        Monetization::Log("No need subscribe new event for Reward Video Ads");
    } else {
        video->OnAdClosed.Add(&AdMob::REWARD_VIDEO_OnAdClosed);
        video->OnAdRewarded.Add(&AdMob::RewardVideoAds_OnAdRewarded);
        video->OnAdLoaded.Add(&AdMob::RewardVideoAds_OnAdLoaded);
    }
    AdMob* a = Settings();
    video->LoadAd(request, a ? a->rewardVideo() : std::string());
    Monetization::Log(Red("Request VIDEO REWARD!"));
}

void AdMob::RewardVideoAds_OnAdLoaded() {
    Monetization::Log("Reward video ads LOADED!");
}

void AdMob::RewardVideoAds_OnAdRewarded(engine::ads::Reward reward) {
    std::ostringstream amount;
    amount << reward.amount;
    Monetization::Log("Reward user: " + amount.str());
    // An empty std::function throws when called, so a reward with no callback stored is only
    // logged.
    if (auto& f = OnVideoRewarded()) {
        auto call = f; // the callback may replace the stored one
        call();
    }
}

void AdMob::REWARD_VIDEO_OnAdClosed() {
    CreateVideoReward();
}

// The callbacks are stored only when a video is ready, so a refused call leaves the earlier ones
// in place. They are set before Show, so that a reward finds them however soon it arrives.
bool AdMob::ShowRewardVideo(std::function<void()> onComplete, std::function<void()> onSkipped,
                            std::function<void()> onCancelled) {
    RewardBasedVideoAd* video = rewardVideoAds();
    if (video && video->IsLoaded()) {
        OnVideoRewarded() = std::move(onComplete);
        OnVideoSkipped() = std::move(onSkipped);
        OnVideoCancelled() = std::move(onCancelled);
        video->Show();
        return true;
    }
    return false;
}

// Goes through the types in order. An interstitial is tried whatever came before it, a banner only
// while nothing has been shown. With both available, {BANNER_TOP, INTERSTITIAL} shows both, but
// {INTERSTITIAL, BANNER_TOP} shows just the interstitial, and the banner is its fallback. An empty
// list gives false.
bool AdMob::Show(const AdTypes& types) {
    bool result = false;
    for (AdType type : types) {
        switch (type) {
        case AdType::INTERSTITIAL: {
            InterstitialAd* ad = interstitialAd().get();
            if (ad && ad->IsLoaded()) {
                result = true;
                ad->Show();
                Monetization::Log(String::color("SHOW INTERSTITIAL", kRed));
            } else {
                Monetization::Log("INTERSTITIAL wasn't loaded." + (ad ? ad->adUnitId() : std::string()));
            }
            break;
        }
        case AdType::BANNER_BOTTOM:
            if (!result) result = ShowBanner(bannerBottomAd().get());
            break;
        case AdType::BANNER_TOP:
            if (!result) result = ShowBanner(bannerTopAd().get());
            break;
        }
    }
    return result;
}

bool AdMob::Hide(const AdTypes& types) {
    bool result = false;
    for (AdType type : types) {
        switch (type) {
        case AdType::INTERSTITIAL:
            // The result stays as it was, so a list holding nothing but INTERSTITIAL returns
            // false.
            Monetization::LogWarning("Can't hide INTERSTITIAL");
            break;
        case AdType::BANNER_BOTTOM:
            if (!result) result = HideBanner(bannerBottomAd().get());
            break;
        case AdType::BANNER_TOP:
            if (!result) result = HideBanner(bannerTopAd().get());
            break;
        }
    }
    return result;
}

// Borrows the close handlers, which already drop the old ad with its subscriptions and request a
// new one.
void AdMob::Create(const AdTypes& types) {
    for (AdType type : types) {
        switch (type) {
        case AdType::BANNER_TOP:
            BANNER_TOP_OnAdClosed();
            break;
        case AdType::BANNER_BOTTOM:
            BANNER_BOTTOM_OnAdClosed();
            break;
        case AdType::INTERSTITIAL:
            INTERSTITIAL_OnAdClosed();
            break;
        }
    }
}

} // namespace Vesk
