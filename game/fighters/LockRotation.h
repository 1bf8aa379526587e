#pragma once
// Keeps its object at a fixed world rotation whatever its parent does: reapplied late in every
// frame, after the Update handlers and the animators.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"

class LockRotation : public engine::Behaviour {
    ENGINE_COMPONENT(LockRotation)
public:
    engine::Vec3 angle{0}; // Euler angles in degrees

    template <class V>
    void Fields(V& v) {
        v("angle", angle);
    }

    void Start() override;
    void LateUpdate() override;

private:
    engine::Quat euler{1, 0, 0, 0};
};
