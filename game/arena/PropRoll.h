#pragma once
// Turns a prop's mesh as the prop travels, so a rock rolls and a wheel turns on its axle: each
// frame the mesh turns about its parent's right axis by the distance travelled along the parent's
// forward axis over `radius`.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"

class PropRoll : public engine::Behaviour {
    ENGINE_COMPONENT(PropRoll)
public:
    float radius = 0.5f; ///< rolling radius, metres

    void Start() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("radius", radius);
    }

private:
    engine::Vec3 last_{0.f};
    engine::Quat base_{1, 0, 0, 0};
    float angle_ = 0; // radians
};
