#pragma once
// A rigid body on an Object. Colliders on this object and on descendants without a body of their
// own make up its shape. A dynamic body moves its Object after every physics step; a kinematic
// body follows its Object's transform at every step (and pushes dynamic bodies it meets).
// Setting the transform of a dynamic body teleports it, also when an animated parent moves it.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace engine {

struct PhysicsBody;
class Collider;
class PhysicsSystem;

/// Rotation constraints: frozen about all three axes, or free.
enum class RigidbodyConstraints { None = 0, FreezeRotation = 1 };

class RigidBody : public Component {
    ENGINE_COMPONENT(RigidBody)
public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Sliding friction of the body's colliders (0.5 by default); a contact uses the product of
    /// both sides' values, static colliders counting 0.5.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    /// Switching keeps the pose; a body that becomes dynamic starts at rest.
    void SetIsKinematic(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    /// False takes the body with its colliders and joints out of the physics world (no collisions,
    /// no queries, no cost) while keeping every setting; a kinematic body still follows its
    /// transform when it comes back. Meant for kinematic ragdoll limbs while they are animated.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const; ///< radians per second
    void SetAngularVelocity(const Vec3& w);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;

    /// Forces act on dynamic, simulated bodies only. Continuous modes apply in the next step.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// The force and torque added since the last physics step (zero while not in the world).
    Vec3 pendingForce() const;
    Vec3 pendingTorque() const;
    bool IsSleeping() const;
    void WakeUp();

    template <class V>
    void Fields(V& v) {
        v("mass", mass_);
        v("drag", drag_);
        v("angularDrag", angularDrag_);
        v("useGravity", useGravity_);
        v("isKinematic", isKinematic_);
        v("constraints", constraints_);
        v("simulated", simulated_);
        v("friction", friction_);
    }

    void OnEnable() override;
    void OnDisable() override;

    PhysicsBody* handle() const { return body_; } ///< back-end record, null while not in the world

private:
    friend class PhysicsSystem;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool simulated_ = true;
    float friction_ = 0.5f;

    PhysicsSystem* system_ = nullptr; // set while registered
    PhysicsBody* body_ = nullptr;
    uint64_t seenVersion_ = ~0ull; // transform version last pushed or written back
    uint64_t writtenStep_ = ~0ull; // the physics step that last wrote its pose back
    int index_ = -1;               // slot in the system's list
    uint64_t pushMark_ = 0;        // the push that last flagged it (see PhysicsSystem::PushTransforms)
    int depth_ = 0;                // ancestors of its object, as of Object::hierarchyChanges() depthAt_
    uint64_t depthAt_ = ~0ull;
    bool listedActive_ = false;        // in the system's list of bodies in the world
    int nestedSlot_ = -1;              // slot in the system's list of those under another object
    std::vector<Collider*> colliders_; // colliders attached to this body
    bool collidersBelow_ = false;      // some of them sit on objects below its own
};

} // namespace engine
