/*
 * Defines the component and picks random points on the horizontal plane through the zone's object.
 */
#include "game/control/Zone.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

ENGINE_DEFINE_COMPONENT(Zone)

engine::Vec3 Zone::GetRandomRadius() const {
    const engine::Vec3 p = engine::Random::InsideUnitSphere();
    return transform().position() + engine::Vec3(p.x * radius, 0, p.z * radius);
}
