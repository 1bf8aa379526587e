#pragma once
// A test component: three fingers down ask for a rewarded video; a watched one moves this object up
// by one unit.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class VideoRewardTest : public engine::Behaviour {
    ENGINE_COMPONENT(VideoRewardTest)
public:
    template <class V>
    void Fields(V&) {}
    void Update() override;
};
