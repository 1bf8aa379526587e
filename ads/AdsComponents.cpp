/*
 * Gives the ads components their behaviour and registers their types. The two initiators hand Init
 * on to their settings asset, while EngineBannerAds starts the engine's ads service and then polls
 * it from a coroutine. VideoRewardTest goes through the Monetization facade and moves its object
 * from the reward callback.
 */
#include "ads/AdMob.h"
#include "ads/AdMobInitiator.h"
#include "ads/AdsRegistration.h"
#include "ads/EngineAds.h"
#include "ads/EngineAdsInitiator.h"
#include "ads/EngineBannerAds.h"
#include "ads/Monetization.h"
#include "ads/VideoRewardTest.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

ENGINE_DEFINE_COMPONENT(AdMobInitiator)
ENGINE_DEFINE_COMPONENT(EngineAdsInitiator)
ENGINE_DEFINE_COMPONENT(EngineBannerAds)
ENGINE_DEFINE_COMPONENT(VideoRewardTest)

void AdMobInitiator::Init() {
    Vesk::AdMob::Init();
}

void EngineAdsInitiator::Init() {
    Vesk::EngineAds::Init();
}

void EngineBannerAds::Start() {
    // Comes before the coroutine, whose first step already asks the service whether it is ready.
    engine::ads::Advertisement::Initialize(gameID(), testMode);
    StartCoroutine(ShowBannerWhenReady());
}

engine::Routine EngineBannerAds::ShowBannerWhenReady() {
    for (;;) {
        if (engine::ads::Advertisement::IsReady("banner")) {
            engine::Log::Info("Show banner");
            engine::ads::Advertisement::ShowBanner(bannerPlacement);
            co_return;
        }
        engine::Log::Info("Banner not ready.");
        co_await engine::WaitForSeconds(0.5);
    }
}

void VideoRewardTest::Update() {
    if (engine::Input::TouchCount() != 3) return;
    // The reward can arrive many frames later, when this component may be gone. The callback
    // therefore holds a Ref and tests it, where a captured raw pointer could dangle.
    engine::Ref<VideoRewardTest> self = this;
    Vesk::Monetization::ShowRewardVideo([self] {
        if (VideoRewardTest* t = self.get()) {
            auto& tr = t->transform();
            tr.SetPosition(tr.position() + engine::Vec3(0, 1, 0));
        }
    });
}

void RegisterAdsComponents() {
    engine::RegisterComponent<AdMobInitiator>();
    engine::RegisterComponent<EngineAdsInitiator>();
    engine::RegisterComponent<EngineBannerAds>();
    engine::RegisterComponent<VideoRewardTest>();
}
