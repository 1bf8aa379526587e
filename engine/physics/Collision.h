#pragma once
// What OnCollisionEnter receives: the other party of a contact that began in the last physics step.
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace engine {

class Collider;
class RigidBody;
class Object;
class Transform;

struct Collision {
    Collider* collider = nullptr;   ///< the other collider
    RigidBody* rigidbody = nullptr; ///< the other collider's body; null for a static collider
    Object* gameObject = nullptr;   ///< the other body's object, or the other collider's if it has no body
    /// The touching points; each normal points from the other collider towards the receiver.
    std::vector<ContactPoint> contacts;
    /// Velocity of the other party minus the receiver's, as they were just before they touched.
    Vec3 relativeVelocity{0.f};

    Transform* transform() const;
};

} // namespace engine
