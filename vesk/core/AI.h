#pragma once
// Navigation helpers of the library.
#include "engine/math/Math.h"

namespace engine {
class NavAgent;
}

namespace Vesk {

class AI {
public:
    /// The navmesh point nearest to center + randomDirection * radius, searched within `radius`
    /// on area 0 (mask 1); (0, 0, 0) when there is none. `agent` is not used.
    static engine::Vec3 RandomNavmeshLocation(const engine::NavAgent* agent, const engine::Vec3& center,
                                              const engine::Vec3& randomDirection, float radius);
};

} // namespace Vesk
