/*
 * Builds new vectors component by component, leaving the inputs untouched; unselected components
 * are copied through.
 */
#include "vesk/core/Vec2.h"

#include <cmath>

namespace Vesk {

namespace {
// NaN marks an argument as not given. It has to be tested with isnan, since NaN compares unequal
// even to itself.
float pick(float arg, float current) {
    return std::isnan(arg) ? current : arg;
}
} // namespace

engine::Vec2 Vec2::set(const engine::Vec2& vector, float x, float y) {
    return {pick(x, vector.x), pick(y, vector.y)};
}

engine::Vec2 Vec2::abs(const engine::Vec2& value, bool x, bool y) {
    return {x ? std::fabs(value.x) : value.x, y ? std::fabs(value.y) : value.y};
}

engine::Vec2 Vec2::neg(const engine::Vec2& value, bool x, bool y) {
    // Not a sign flip: both 3 and -3 become -3.
    return {x ? -std::fabs(value.x) : value.x, y ? -std::fabs(value.y) : value.y};
}

engine::Vec2 Vec2::lerp(const engine::Vec2& value, const engine::Vec2& target, float t) {
    float c = engine::math::Clamp01(t);
    return value + (target - value) * c;
}

engine::Vec2 Vec2::round(const engine::Vec2& value, bool x, bool y) {
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4.
    return {x ? std::nearbyint(value.x) : value.x, y ? std::nearbyint(value.y) : value.y};
}

engine::Vec2 Vec2::floor(const engine::Vec2& value, bool x, bool y) {
    return {x ? std::floor(value.x) : value.x, y ? std::floor(value.y) : value.y};
}

} // namespace Vesk
