#pragma once
// Plain data of the physics layer: poses, shape and body settings, joint settings and hit records.
// Engine types only; the Bullet back-end lives in the .cpp files of this folder.
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// A rigid placement: rotation, then translation.
struct Pose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};

    Vec3 TransformPoint(const Vec3& p) const { return position + rotation * p; }
    Vec3 InverseTransformPoint(const Vec3& p) const { return glm::inverse(rotation) * (p - position); }
    Pose operator*(const Pose& local) const {
        return {TransformPoint(local.position), rotation * local.rotation};
    }
    Pose Inverse() const {
        Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
};

/// Exact comparisons (glm's operators compare through memcmp, which is slow in the per-step loops).
inline bool SameVec(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool SameQuat(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

/// How AddForce, AddTorque and AddForceAtPosition treat their vector.
enum class ForceMode {
    Force,          ///< continuous force (N), integrated over the next step; uses the mass
    Acceleration,   ///< continuous acceleration, ignores the mass
    Impulse,        ///< instant change of momentum (N s); uses the mass
    VelocityChange, ///< instant change of velocity, ignores the mass
};

/// Triangle soup for static mesh colliders: three indices per triangle.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

enum class ShapeType { Box, Sphere, Capsule, Mesh };

/// Geometry of one collider, in the collider's own space before scaling.
struct ShapeSettings {
    ShapeType type = ShapeType::Box;
    Vec3 size{1.f};      ///< box: full size
    float radius = 0.5f; ///< sphere and capsule
    float height = 2.f;  ///< capsule: total height, caps included
    int direction = 1;   ///< capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<const TriangleMesh> mesh;
    Vec3 scale{1.f}; ///< world scale of the collider's object (absolute values are used)
};

/// Initial state of a rigid body.
struct BodySettings {
    Pose pose; ///< world pose of the body's object (its pivot, not the centre of mass)
    float mass = 1.f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.f;            ///< linear drag per second
    float angularDrag = 0.05f;   ///< angular drag per second
    bool freezeRotation = false; ///< rotation frozen about all three axes
    bool simulated = true;       ///< false: the body, its colliders and its joints are out of the world
    /// Sliding friction of the body's surfaces; a contact uses the product of both sides' values.
    float friction = 0.5f;
};

/// Motion allowed along or about one axis of a joint frame.
enum class JointMotion { Locked, Limited, Free };

/// Six degrees of freedom between a body and the body it is connected to (or the world), in the joint
/// frame: X = `axis`, Y = `secondaryAxis` made orthogonal, Z = X cross Y. Angles are in degrees,
/// spring stiffness in N m per radian.
struct JointSettings {
    Vec3 anchor{0.f};         ///< in the owner's object space (scaled)
    Vec3 axis{1.f, 0.f, 0.f}; ///< in the owner's object space
    Vec3 secondaryAxis{0.f, 1.f, 0.f};
    JointMotion linear[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    float linearLimit = 0.f; ///< metres either side, for Limited linear axes
    JointMotion angular[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    float angularLow[3] = {0.f, 0.f, 0.f};
    float angularHigh[3] = {0.f, 0.f, 0.f};
    bool spring[3] = {false, false, false}; ///< angular springs about X, Y, Z
    float stiffness[3] = {0.f, 0.f, 0.f};
    float damping[3] = {0.f, 0.f, 0.f};
    float target[3] = {0.f, 0.f, 0.f}; ///< spring rest angles
    bool enableCollision = false;      ///< whether the two jointed bodies collide with each other
};

/// One point of a contact between two colliders.
struct ContactPoint {
    Vec3 point{0.f};
    Vec3 normal{0.f}; ///< points away from the other collider, towards the receiver
    float separation = 0.f;
};

/// Bit mask of physics layers (0 to 31).
using LayerMask = uint32_t;
inline constexpr LayerMask AllLayers = 0xffffffffu;
inline constexpr int LayerCount = 32;

} // namespace engine
