#pragma once
// Math types of the engine: thin aliases over glm plus the few conventions the game relies on.
// Y up, Z forward, X right. Euler angles are in degrees and applied Z, then X, then Y
// (q = qy * qx * qz). forward = rotation * (0, 0, 1).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat; // glm stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    bool operator==(const Color&) const = default;
};

struct Color32 {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
};

namespace math {

inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;

inline Vec3 Forward() {
    return {0, 0, 1};
}
inline Vec3 Up() {
    return {0, 1, 0};
}
inline Vec3 Right() {
    return {1, 0, 0};
}

/// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
/// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of Euler().
Vec3 EulerAngles(const Quat& q);
/// Rotation whose forward axis points along `forward` and whose up axis is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat AngleAxis(float degrees, const Vec3& axis);
/// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t); // t clamped to [0, 1]
float Lerp(float a, float b, float t);            // t clamped to [0, 1]
float Clamp01(float v);
float Angle(const Quat& a, const Quat& b); // degrees between two rotations
Vec3 Normalized(const Vec3& v);            // zero vector stays zero
float Distance(const Vec3& a, const Vec3& b);
inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

} // namespace math
} // namespace engine
