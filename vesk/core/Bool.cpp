#include "vesk/core/Bool.h"

#include "vesk/core/Float.h"

namespace Vesk {

bool Bool::insideCircle(float radius, const engine::Vec3& from, const engine::Vec3& to) {
    float d = Float::sqrt(Float::pow(to.x - from.x, 2) + Float::pow(to.y - from.y, 2));
    return d < radius;
}

} // namespace Vesk
