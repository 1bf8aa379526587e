/*
 * Serves each ads call by walking a list of networks and stopping at the first that succeeds; the
 * order of the list is thus the priority. Admob entries go to the AdMob statics and Engine entries
 * to EngineAds. When no network succeeds, the calls that show or hide log that and, where they
 * return a value, give false.
 */
#include "ads/Monetization.h"

#include "ads/AdMob.h"
#include "ads/EngineAds.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>

ENGINE_DEFINE_ASSET(Vesk::Monetization)

namespace Vesk {

namespace {

// Returns the asset's own vector, so edits to it apply from the next call. The defaults stand in
// only when there is no asset; an empty list in the asset stays empty, and every walk over it
// fails.
const std::vector<Monetization::AdNetwork>& Networks() {
    static const std::vector<Monetization::AdNetwork> defaults{Monetization::AdNetwork::Engine,
                                                               Monetization::AdNetwork::Admob};
    Monetization* m = Monetization::instance();
    return m ? m->networks : defaults;
}

const std::vector<Monetization::AdNetwork>& RewardedNetworks() {
    static const std::vector<Monetization::AdNetwork> defaults{Monetization::AdNetwork::Engine,
                                                               Monetization::AdNetwork::Admob};
    Monetization* m = Monetization::instance();
    return m ? m->rewardedNetWorks : defaults;
}

bool AdMobInterstitialReady() {
    auto& ad = AdMob::interstitialAd();
    return ad && ad->IsLoaded();
}

bool AdMobVideoReady() {
    auto* video = AdMob::rewardVideoAds();
    return video && video->IsLoaded();
}

// Returns true so that callers can log the success and return it in one statement.
bool Succeeded(const char* call, Monetization::AdNetwork network) {
    Monetization::Log(std::string("Call [") + call +
                      "] successful with network: " + Monetization::ToString(network));
    return true;
}

} // namespace

const char* Monetization::ToString(AdNetwork network) {
    return network == AdNetwork::Engine ? "Engine" : "Admob";
}

// Without an asset instance logging is off, so calls made before it exists write nothing here.
bool Monetization::logEnabled() {
    Monetization* m = instance();
    return m && m->showVeskLog;
}

void Monetization::Log(const std::string& text) {
    if (logEnabled()) engine::Log::Info(text);
}

void Monetization::LogWarning(const std::string& text) {
    if (logEnabled()) engine::Log::Warning(text);
}

bool Monetization::isInterstitialAvaiable() {
    for (AdNetwork n : Networks())
        if (n == AdNetwork::Admob ? AdMobInterstitialReady() : EngineAds::isVideoAvaiable()) return true;
    return false;
}

bool Monetization::isRewardVideoAvaiable() {
    for (AdNetwork n : RewardedNetworks())
        if (n == AdNetwork::Admob ? AdMobVideoReady() : EngineAds::isRewardVideoAvaiable()) return true;
    return false;
}

bool Monetization::Show(const AdTypes& types) {
    const bool interstitial = std::find(types.begin(), types.end(), AdType::INTERSTITIAL) != types.end();
    for (AdNetwork n : Networks()) {
        // The engine's service is asked only if the list contains INTERSTITIAL, as a video cannot
        // stand in for a banner. AdMob gets the whole list and sorts out the types itself.
        const bool ok = n == AdNetwork::Admob ? AdMob::Show(types) : interstitial && EngineAds::ShowVideo();
        if (ok) return Succeeded("Show(params AdType[] types)", n);
    }
    Log("No network match with result: Show(params AdType[] types)");
    return false;
}

void Monetization::Hide(const AdTypes& types) {
    for (AdNetwork n : Networks()) {
        // EngineAds has no hide operation, so only AdMob is asked.
        if (n == AdNetwork::Engine) continue;
        if (AdMob::Hide(types)) {
            Succeeded("Hide(params AdType[] types)", n);
            return;
        }
    }
    Log("No network match with result: [Hide(params AdType[] types)]");
}

bool Monetization::ShowVideo() {
    for (AdNetwork n : Networks()) {
        const bool ok = n == AdNetwork::Admob ? AdMob::Show({AdType::INTERSTITIAL}) : EngineAds::ShowVideo();
        if (ok) return Succeeded("ShowVideo()", n);
    }
    Log("No network match with result: [ShowVideo()]");
    return false;
}

bool Monetization::ShowRewardVideo(std::function<void()> onCompleted, std::function<void()> onSkipped,
                                   std::function<void()> onCancelled) {
    for (AdNetwork n : RewardedNetworks()) {
        // The callbacks are copied, not moved, because a network that refuses must leave them
        // intact for the next one. The engine adapter takes its failure callback before the skip
        // callback, hence the swapped order.
        const bool ok = n == AdNetwork::Admob
                            ? AdMob::ShowRewardVideo(onCompleted, onSkipped, onCancelled)
                            : EngineAds::ShowRewardVideo(onCompleted, onCancelled, onSkipped);
        if (ok) return Succeeded("ShowRewardVideo()", n);
    }
    Log("No network match with result: [ShowRewardVideo()]");
    return false;
}

} // namespace Vesk
