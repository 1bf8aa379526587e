#pragma once
#include "ads/AdsInitiator.h"
#include "engine/core/ComponentType.h"

/// Initialises the AdMob asset (its banners, interstitial and rewarded video) once per run.
class AdMobInitiator : public AdsInitiator<AdMobInitiator> {
    ENGINE_COMPONENT(AdMobInitiator)
public:
    template <class V>
    void Fields(V&) {}
    void Init() override;
};
