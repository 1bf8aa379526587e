#pragma once
// The mobile ads service: banner views, interstitials and the shared rewarded-video object, with
// their loaded, closed and rewarded events. On the desktop every ad comes from our own test ad
// network (engine/ads/TestAdNetwork.h): nothing is ever fetched. Events are raised on the main
// thread from the frame loop.
#include "engine/core/Event.h"

#include <memory>
#include <string>

namespace engine::ads {

enum class AdPosition { Top, Bottom };
enum class AdSize { Banner, SmartBanner, IABBanner, Leaderboard, MediumRectangle };

/// An ad request; the default one carries no options.
struct AdRequest {
    static AdRequest Default() { return {}; }
};

/// What a watched rewarded video grants.
struct Reward {
    std::string type = "coins";
    double amount = 0;
};

struct AdSlot; // the test network's state of one ad

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// Takes the banner off the screen for good; the object stays valid and does nothing.
    void Destroy();

    Event<> OnAdLoaded;
    Event<> OnAdClosed;

    const std::string& adUnitId() const;
    AdPosition position() const;
    AdSize size() const;
    bool isLoaded() const;
    bool isVisible() const;

private:
    std::shared_ptr<AdSlot> slot;
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Puts the full-screen ad up when it is loaded; OnAdClosed follows when it is closed.
    void Show();
    void Destroy();

    Event<> OnAdLoaded;
    Event<> OnAdClosed;

    const std::string& adUnitId() const;

private:
    std::shared_ptr<AdSlot> slot;
};

/// The one rewarded-video object of the run (of the World).
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    /// Plays the loaded video: OnAdRewarded when it is watched to its end, then OnAdClosed when it
    /// is closed; closed early, only OnAdClosed.
    void Show();

    Event<> OnAdLoaded;
    Event<> OnAdClosed;
    Event<Reward> OnAdRewarded;

    RewardBasedVideoAd();
    ~RewardBasedVideoAd();

private:
    std::shared_ptr<AdSlot> slot;
};

/// The engine's ads service: placements by name ("video", "rewardedVideo", "banner").
class Advertisement {
public:
    /// Starts loading every placement; before it nothing is ready.
    static void Initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    static bool IsReady(const std::string& placementId);
    /// Shows a ready full-screen placement; a placement that is not ready shows nothing.
    static void Show(const std::string& placementId);
    /// Shows the banner of a ready banner placement (at the bottom).
    static void ShowBanner(const std::string& placementId);
};

} // namespace engine::ads
