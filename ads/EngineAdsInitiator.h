#pragma once
#include "ads/AdsInitiator.h"
#include "engine/core/ComponentType.h"

/// Initialises the EngineAds asset once per run.
class EngineAdsInitiator : public AdsInitiator<EngineAdsInitiator> {
    ENGINE_COMPONENT(EngineAdsInitiator)
public:
    template <class V>
    void Fields(V&) {}
    void Init() override;
};
