/*
 * Builds, takes apart and blends rotations, with a few clamped scalar and vector helpers. Angles
 * are degrees at the interface and radians inside. Euler and EulerAngles must keep the same
 * rotation order, because the second reads its angles from the matrix the first one implies.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * Deg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * Deg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 after the addition above; this
    // brings it back to 0 and keeps the range half open.
    if (r >= 360.f) r -= 360.f;
    return r;
}

Vec3 EulerAngles(const Quat& qIn) {
    // R = Ry * Rx * Rz. Row 1 column 2 of R is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Away from the poles cos(x) is positive and scales both arguments of each atan2 alike, so it
    // cancels out.
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(std::clamp(sx, -1.f, 1.f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        x = sx > 0 ? 1.5707964f : -1.5707964f;
        // With z taken as 0 the first column of R is (cos y, 0, -sin y), which gives the yaw
        // directly.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float len = glm::length(forwardIn);
    // A direction this short has no usable heading, so the result is no rotation rather than a
    // division by nearly zero.
    if (len < 1e-6f) return Identity();
    const Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any perpendicular right axis
        r = glm::cross(std::abs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Already unit length, since f and r are perpendicular unit vectors.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = b;
    // b and -b are the same rotation; the sign with a non-negative dot product lies on the shorter
    // arc.
    if (glm::dot(a, b) < 0) bb = -b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float Angle(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain. Differences below roughly 0.16 degrees are reported as 0.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Rad2Deg;
}

Vec3 Normalized(const Vec3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}

float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

} // namespace engine::math
