#pragma once
// Base of the collider components. A collider belongs to the nearest RigidBody on its object or an
// ancestor; without one it is static (it still follows its transform when moved). A disabled
// collider, or one on an inactive object, is out of the world. Its layer is its object's layer.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace engine {

struct PhysicsShape;
class PhysicsSystem;
class RigidBody;
class Transform;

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
    uint64_t seenVersion_ = ~0ull; // own transform version last synced
    int seenLayer_ = -1;
    Vec3 seenScale_{0.f};
    // Objects between this collider and its body's object, with their local poses when last synced:
    // while they hold still, the collider does not move relative to its body.
    struct Link {
        const Transform* transform;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // First `poseLinks_` links: the objects between (pose); then the body's object and its
    // ancestors (scale only). Short chains stay inline, which keeps the per-step check cheap.
    static constexpr int kInlineLinks = 4;
    Link inlineLinks_[kInlineLinks]{};
    std::vector<Link> heapLinks_;
    int poseLinks_ = 0;
    int linkCount_ = 0;
    Link* links() { return linkCount_ <= kInlineLinks ? inlineLinks_ : heapLinks_.data(); }
    int index_ = -1;
    uint64_t pushMark_ = 0;     // the push that last flagged it (see PhysicsSystem::PushTransforms)
    bool listedStatic_ = false; // in the system's list of static colliders
};

} // namespace engine
