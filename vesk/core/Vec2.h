#pragma once
#include "engine/math/Math.h"

#include <limits>

namespace Vesk {

/// Per-component helpers on 2D vectors. Flag arguments select the components touched.
class Vec2 {
public:
    static constexpr float keep = std::numeric_limits<float>::quiet_NaN();
    /// A copy of vector with each component whose argument is not NaN replaced by it.
    static engine::Vec2 set(const engine::Vec2& vector, float x = keep, float y = keep);
    static engine::Vec2 abs(const engine::Vec2& value, bool x = true, bool y = true);
    /// The selected components made non-positive (minus their absolute value).
    static engine::Vec2 neg(const engine::Vec2& value, bool x = true, bool y = true);
    /// Linear blend at t, t clamped to [0, 1].
    static engine::Vec2 lerp(const engine::Vec2& value, const engine::Vec2& target, float t);
    /// Selected components rounded to the nearest whole number, halves to even.
    static engine::Vec2 round(const engine::Vec2& value, bool x = true, bool y = true);
    static engine::Vec2 floor(const engine::Vec2& value, bool x = true, bool y = true);
};

} // namespace Vesk
