#pragma once
// A wheel rolling upright along its track: the hazard whose strike volume is a box, 1.4 times its
// box collider along each axis, centred on the wheel.
#include "game/arena/MapProps.h"

namespace engine {
class BoxCollider;
}

class Wheel : public MapProps {
    ENGINE_COMPONENT(Wheel)
public:
    engine::Ref<engine::BoxCollider> boxCollider;

    void Start() override;
    const std::vector<engine::Collider*>& GetOverlap() override;

    template <class V>
    void Fields(V&) {}
};
