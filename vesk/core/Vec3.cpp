/*
 * Builds new vectors component by component. The flag-driven methods pass each component through
 * apply with one of the small float functions, while set uses pick and clamp relies on
 * Float::clamp.
 */
#include "vesk/core/Vec3.h"

#include "vesk/core/Float.h"

#include <cmath>

namespace Vesk {

namespace {
// NaN means "keep the current component", so set cannot be used to store a NaN.
float pick(float arg, float current) {
    return std::isnan(arg) ? current : arg;
}
float apply(bool selected, float value, float (*f)(float)) {
    return selected ? f(value) : value;
}
// A wrapper with a single signature, because std::fabs is overloaded and apply takes a plain
// function pointer; roundOf and floorOf serve the same purpose.
float absOf(float v) {
    return std::fabs(v);
}
float roundOf(float v) {
    return std::nearbyint(v);
} // default rounding mode: halves to even
float floorOf(float v) {
    return std::floor(v);
}
} // namespace

engine::Vec3 Vec3::set(const engine::Vec3& vector, float x, float y, float z) {
    return {pick(x, vector.x), pick(y, vector.y), pick(z, vector.z)};
}

engine::Vec3 Vec3::abs(const engine::Vec3& value, bool x, bool y, bool z) {
    return {apply(x, value.x, absOf), apply(y, value.y, absOf), apply(z, value.z, absOf)};
}

engine::Vec3 Vec3::lerp(const engine::Vec3& value, const engine::Vec3& target, float t) {
    // t is handed on as it is, so its clamping rests with the engine's Lerp.
    return engine::math::Lerp(value, target, t);
}

engine::Vec3 Vec3::round(const engine::Vec3& value, bool x, bool y, bool z) {
    return {apply(x, value.x, roundOf), apply(y, value.y, roundOf), apply(z, value.z, roundOf)};
}

engine::Vec3 Vec3::floor(const engine::Vec3& value, bool x, bool y, bool z) {
    return {apply(x, value.x, floorOf), apply(y, value.y, floorOf), apply(z, value.z, floorOf)};
}

engine::Vec3 Vec3::clamp(const engine::Vec3& vector, const engine::Vec3& min, const engine::Vec3& max) {
    return {Float::clamp(vector.x, min.x, max.x), Float::clamp(vector.y, min.y, max.y),
            Float::clamp(vector.z, min.z, max.z)};
}

} // namespace Vesk
