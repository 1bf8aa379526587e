#pragma once
#include "engine/math/Math.h"

#include <limits>

namespace Vesk {

/// Per-component helpers on 3D vectors. Flag arguments select the components touched.
class Vec3 {
public:
    static constexpr float keep = std::numeric_limits<float>::quiet_NaN();
    /// A copy of vector with each component whose argument is not NaN replaced by it.
    static engine::Vec3 set(const engine::Vec3& vector, float x = keep, float y = keep, float z = keep);
    static engine::Vec3 abs(const engine::Vec3& value, bool x = true, bool y = true, bool z = true);
    /// Linear blend at t, t clamped to [0, 1].
    static engine::Vec3 lerp(const engine::Vec3& value, const engine::Vec3& target, float t);
    /// Selected components rounded to the nearest whole number, halves to even.
    static engine::Vec3 round(const engine::Vec3& value, bool x = true, bool y = true, bool z = true);
    static engine::Vec3 floor(const engine::Vec3& value, bool x = true, bool y = true, bool z = true);
    /// Each component clamped between the matching components of min and max (min wins).
    static engine::Vec3 clamp(const engine::Vec3& vector, const engine::Vec3& min, const engine::Vec3& max);
};

} // namespace Vesk
