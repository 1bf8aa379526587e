/*
 * Turns a direction into a navmesh point; the direction is not normalised, so a vector of length 2
 * centres the search two radii from center.
 */
#include "vesk/core/AI.h"

#include "engine/nav/NavMesh.h"

namespace Vesk {

engine::Vec3 AI::RandomNavmeshLocation(const engine::NavAgent* /*agent*/, const engine::Vec3& center,
                                       const engine::Vec3& randomDirection, float radius) {
    const engine::Vec3 point = randomDirection * radius + center;
    return engine::NavMesh::SamplePosition(point, radius, 1).value_or(engine::Vec3(0.f));
}

} // namespace Vesk
