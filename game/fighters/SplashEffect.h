#pragma once
// A short-lived splash where a body lands on water or metal: it swells for a moment and removes
// its object.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"

class SplashEffect : public engine::Behaviour {
    ENGINE_COMPONENT(SplashEffect)
public:
    float lifetime = 0.6f; // seconds of game time
    float growth = 1.5f;   // scale gained over the lifetime

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("lifetime", lifetime);
        v("growth", growth);
    }

private:
    float age_ = 0;
    engine::Vec3 startScale_{1};
};
