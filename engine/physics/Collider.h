#pragma once
// Base of the collider components. A collider belongs to the nearest RigidBody on its object or an
// ancestor; without one it is static (it still follows its transform when moved). A disabled
// collider, or one on an inactive object, is out of the world. Its layer is its object's layer.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

struct PhysicsShape;
class PhysicsSystem;
class RigidBody;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    /// The body this collider belongs to, or null when static (or not in the world).
    RigidBody* attachedRigidbody() const { return attached_; }
    /// Creation order of the collider in the physics world (the order queries use); 0 when out.
    uint64_t physicsId() const;

    void OnEnable() override;
    void OnDisable() override;

    PhysicsShape* handle() const { return shape_; }
    /// Geometry in the collider's own space, before the object's scale.
    virtual ShapeSettings Geometry() const = 0;

protected:
    template <class V>
    void ColliderFields(V& v) {
        v("isTrigger", isTrigger_);
        v("center", center_);
    }
    /// Call after a change of geometry.
    void GeometryChanged();

private:
    friend class PhysicsSystem;
    bool isTrigger_ = false;
    Vec3 center_{0.f};

    PhysicsSystem* system_ = nullptr;
    PhysicsShape* shape_ = nullptr;
    RigidBody* attached_ = nullptr;
    uint64_t seenVersion_ = ~0ull;     // own transform version last synced
    uint64_t seenBodyVersion_ = ~0ull; // attached body's transform version last synced
    int seenLayer_ = -1;
    Vec3 seenScale_{0.f};
    int index_ = -1;
};

} // namespace engine
