#pragma once
// A round area of the arena, centred on its object, from which roaming points are drawn.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/math/Math.h"

class Zone : public engine::Behaviour {
    ENGINE_COMPONENT(Zone)
public:
    float radius = 0;

    template <class V>
    void Fields(V& v) {
        v("radius", radius);
    }

    /// A point at the zone's height within `radius` of its centre: a random point of the unit ball,
    /// flattened and scaled, so points lie denser towards the centre.
    engine::Vec3 GetRandomRadius() const;
};
