#pragma once
// Sweeps its object's right axis around the vertical: a flat direction that turns at rotateSpeed
// degrees per second from world +X towards +Z, whatever the parent's facing.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class EnemyVision : public engine::Behaviour {
    ENGINE_COMPONENT(EnemyVision)
public:
    float rotateSpeed = 2;  ///< degrees per second
    float lastRotation = 0; ///< degrees

    template <class V>
    void Fields(V& v) {
        v("rotateSpeed", rotateSpeed);
    }

    void Update() override;
};
