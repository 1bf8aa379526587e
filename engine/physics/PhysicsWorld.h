#pragma once
// The physics world: a Bullet dynamics world behind engine types. Bodies, shapes (colliders) and
// joints are opaque records owned by the world and addressed by pointer; the components in this
// folder drive it, and tools or benchmarks can use it directly.
//
// Order guarantees (see also Physics.h):
//  - Raycast returns the nearest hit; equal distances go to the lower shape id.
//  - SphereCastAll returns one hit per shape, by distance, then by shape id. Shapes that overlap the
//    sphere at the origin come first with distance 0, point (0, 0, 0) and normal -direction.
//  - OverlapSphere and OverlapBox return each shape once, by shape id (creation order).
//  - Contacts of a step are de-duplicated per pair of shapes and ordered by (lower id, higher id).
#include "engine/core/FunctionRef.h"
#include "engine/physics/PhysicsTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

struct PhysicsBody;
struct PhysicsShape;
struct PhysicsJoint;

/// A shape hit by a cast.
struct ShapeHit {
    PhysicsShape* shape = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
};

/// Two shapes that started touching in the last step.
struct ContactEvent {
    PhysicsShape* a = nullptr; ///< the shape with the lower id
    PhysicsShape* b = nullptr;
    std::vector<ContactPoint> points; ///< normals point from b towards a
    Vec3 relativeVelocity{0.f};       ///< velocity of b minus velocity of a, before the step
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World settings.
    void SetGravity(const Vec3& g);
    Vec3 Gravity() const;
    /// Row i: the layers that layer i collides with. Defaults to all layers for every layer.
    void SetCollisionMatrix(const std::array<LayerMask, LayerCount>& matrix);
    const std::array<LayerMask, LayerCount>& CollisionMatrix() const;

    // Bodies.
    PhysicsBody* CreateBody(const BodySettings& settings, void* user = nullptr);
    void DestroyBody(PhysicsBody* body); ///< also destroys its shapes and the joints that use it
    void* BodyUser(const PhysicsBody* body) const;
    uint64_t BodyId(const PhysicsBody* body) const;
    BodySettings Settings(const PhysicsBody* body) const; ///< current settings, pose included
    /// Teleports a dynamic body; a kinematic body moves there in the next step (its velocity follows).
    void SetBodyPose(PhysicsBody* body, const Pose& pose);
    Pose BodyPose(const PhysicsBody* body) const; ///< pivot pose (the object's), not the centre of mass
    Vec3 WorldCenterOfMass(const PhysicsBody* body) const;
    void SetMass(PhysicsBody* body, float mass);
    void SetKinematic(PhysicsBody* body, bool kinematic);
    void SetUseGravity(PhysicsBody* body, bool useGravity);
    void SetDrag(PhysicsBody* body, float drag);
    void SetAngularDrag(PhysicsBody* body, float drag);
    void SetFriction(PhysicsBody* body, float friction);
    void SetFreezeRotation(PhysicsBody* body, bool freeze);
    /// False takes the body, its shapes and its joints out of the world (no collisions, queries or
    /// contacts) while keeping all their settings; true puts them back.
    void SetSimulated(PhysicsBody* body, bool simulated);
    Vec3 Velocity(const PhysicsBody* body) const;
    void SetVelocity(PhysicsBody* body, const Vec3& v);
    Vec3 AngularVelocity(const PhysicsBody* body) const; ///< radians per second
    void SetAngularVelocity(PhysicsBody* body, const Vec3& w);
    /// The force and torque added since the last step, which the next step applies.
    Vec3 PendingForce(const PhysicsBody* body) const;
    Vec3 PendingTorque(const PhysicsBody* body) const;
    /// Forces act on dynamic bodies in the world only; continuous ones apply in the next step.
    void AddForce(PhysicsBody* body, const Vec3& force, ForceMode mode);
    void AddTorque(PhysicsBody* body, const Vec3& torque, ForceMode mode);
    void AddForceAtPosition(PhysicsBody* body, const Vec3& force, const Vec3& worldPoint, ForceMode mode);
    bool IsSleeping(const PhysicsBody* body) const;
    void WakeUp(PhysicsBody* body);

    // Shapes. A shape with a body is placed relative to the body's pivot; without one it is static
    // and placed in world space.
    PhysicsShape* CreateShape(PhysicsBody* body, const ShapeSettings& geometry, const Pose& pose, int layer,
                              bool isTrigger, void* user = nullptr);
    void DestroyShape(PhysicsShape* shape);
    void SetShapeEnabled(PhysicsShape* shape, bool enabled);
    void SetShapeGeometry(PhysicsShape* shape, const ShapeSettings& geometry);
    void SetShapePose(PhysicsShape* shape, const Pose& pose);
    void SetShapeLayer(PhysicsShape* shape, int layer);
    void SetShapeTrigger(PhysicsShape* shape, bool isTrigger);
    /// Moves a shape to another body (or makes it static with nullptr), with a pose for its new owner.
    void SetShapeBody(PhysicsShape* shape, PhysicsBody* body, const Pose& pose);
    void* ShapeUser(const PhysicsShape* shape) const;
    PhysicsBody* ShapeBody(const PhysicsShape* shape) const;
    uint64_t ShapeId(const PhysicsShape* shape) const;
    int ShapeLayer(const PhysicsShape* shape) const;
    bool ShapeIsTrigger(const PhysicsShape* shape) const;
    bool ShapeEnabled(const PhysicsShape* shape) const;
    const Pose& ShapePose(const PhysicsShape* shape) const;

    // Joints. The joint frame is taken from the bodies' poses when the joint is created: angles are
    // measured from that relative pose. `connected` nullptr joins the owner to the world.
    PhysicsJoint* CreateJoint(PhysicsBody* owner, PhysicsBody* connected, const JointSettings& settings);
    void DestroyJoint(PhysicsJoint* joint);
    /// Updates limits, springs and targets; anchor and axes keep their values from creation.
    void SetJointSettings(PhysicsJoint* joint, const JointSettings& settings);
    const JointSettings& Settings(const PhysicsJoint* joint) const;
    void SetJointEnabled(PhysicsJoint* joint, bool enabled);
    /// Angles (degrees) about the joint frame's X, Y and Z that express `rotation` of the owner's
    /// frame relative to its rest: the spring targets that drive a joint to that rotation.
    static Vec3 JointAngles(const Quat& rotation);
    /// Current angle about one axis of the joint frame (the owner relative to the connected body), degrees.
    float JointAngle(PhysicsJoint* joint, int axis) const;

    // Simulation.
    /// One step of `dt` seconds. Kinematic bodies move to the poses set since the last step.
    void Step(float dt);
    /// Pairs of shapes that started touching in the last step (trigger shapes never report).
    std::span<const ContactEvent> NewContacts() const;
    /// Dynamic bodies in the world that were awake in the last step, in creation order.
    const std::vector<PhysicsBody*>& MovedBodies() const;
    /// While held, destroying bodies, shapes and joints only takes them out of the world; the
    /// records are freed on release (so pointers in NewContacts stay valid for handlers).
    void HoldDestruction(bool hold);

    // Queries. `mask` selects layers; `hitTriggers` whether trigger shapes count.
    std::optional<ShapeHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    LayerMask mask, bool hitTriggers);
    /// Raycast's nearest hit if `relevant` holds for its shape, else nothing. When no shape the ray
    /// could reach is relevant, no shape is tested at all.
    std::optional<ShapeHit> RaycastIf(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      LayerMask mask, bool hitTriggers,
                                      FunctionRef<bool(const PhysicsShape*)> relevant);
    /// The shape of Raycast's nearest hit, or null: for probes that ask only what lies below or
    /// ahead, not where. A ray whose only reachable shape is a box it clearly passes through is
    /// answered from the geometry (with query shortcuts on); every other ray by Raycast.
    PhysicsShape* RaycastShape(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                               bool hitTriggers);
    std::vector<ShapeHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                        float maxDistance, LayerMask mask, bool hitTriggers);
    /// The first hit of SphereCastAll's list whose shape `relevant` keeps, or nothing. Objects that
    /// carry no relevant shape get no narrow-phase test, and a relevant shape overlapping the sphere
    /// at the origin ends the query before the sweep. `relevant` must not query itself.
    std::optional<ShapeHit> SphereCastFirst(const Vec3& origin, float radius, const Vec3& direction,
                                            float maxDistance, LayerMask mask, bool hitTriggers,
                                            FunctionRef<bool(const PhysicsShape*)> relevant);
    std::vector<PhysicsShape*> OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                             bool hitTriggers);
    std::vector<PhysicsShape*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                          LayerMask mask, bool hitTriggers);
    /// The same queries into a caller's list (cleared first), which keeps its storage between calls.
    void SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                       LayerMask mask, bool hitTriggers, std::vector<ShapeHit>& out);
    void OverlapSphere(const Vec3& center, float radius, LayerMask mask, bool hitTriggers,
                       std::vector<PhysicsShape*>& out);
    void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, LayerMask mask,
                    bool hitTriggers, std::vector<PhysicsShape*>& out);

    /// Shortcuts that give the results of Bullet's own query paths for less work: sphere overlaps
    /// against spheres, boxes and capsules decided from the shapes' geometry where the answer is
    /// clear, and one broadphase pass per SphereCastAll. On by default; tests compare both ways.
    static void SetQueryShortcuts(bool on);

    int BodyCount() const;
    int BodiesInWorld() const; ///< bodies currently in the Bullet world
    /// Whether `body` is in the Bullet world now (a change made since the last step enters at the next).
    bool InWorld(const PhysicsBody* body) const;
    int JointsInWorld() const; ///< joints currently in the Bullet world
    int TouchingPairs() const; ///< pairs of colliders in contact after the last step

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
