#pragma once
// Base of the joint components. A joint ties the RigidBody on its own object to `connectedBody`
// (or to the world when that is empty). The joint frame is fixed when the joint enters the world:
// `anchor` and the axes are in the object's space, and angles count from the relative pose of the
// two bodies at that moment. The joint leaves the world with either body.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"

namespace engine {

struct PhysicsJoint;
class PhysicsSystem;

class Joint : public Component {
public:
    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(RigidBody* body); ///< re-creates the joint
    const Vec3& anchor() const { return anchor_; }
    void SetAnchor(const Vec3& a); ///< re-creates the joint
    const Vec3& axis() const { return axis_; }
    void SetAxis(const Vec3& a); ///< re-creates the joint
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);
    /// Kept for scenes that set it; the solver has no separate preprocessing pass, so it has no effect.
    bool enablePreprocessing() const { return enablePreprocessing_; }
    void SetEnablePreprocessing(bool on) { enablePreprocessing_ = on; }

    void OnEnable() override;
    void OnDisable() override;

    PhysicsJoint* handle() const { return joint_; }
    /// The joint's six degrees of freedom as the back-end takes them.
    virtual JointSettings Settings() const = 0;

protected:
    PhysicsSystem* physicsSystem() const { return system_; }
    template <class V>
    void JointFields(V& v) {
        v("connectedBody", connectedBody_);
        v("anchor", anchor_);
        v("axis", axis_);
        v("enableCollision", enableCollision_);
        v("enablePreprocessing", enablePreprocessing_);
    }
    /// Base settings: anchor, axes and collision; all six axes locked.
    JointSettings BaseSettings(const Vec3& secondaryAxis) const;
    /// Call after a change of limits, springs or targets.
    void SettingsChanged();
    /// Call after a change of the frame (anchor, axes, bodies).
    void FrameChanged();

private:
    friend class PhysicsSystem;
    Ref<RigidBody> connectedBody_;
    Vec3 anchor_{0.f};
    Vec3 axis_{1.f, 0.f, 0.f};
    bool enableCollision_ = false;
    bool enablePreprocessing_ = true;

    PhysicsSystem* system_ = nullptr;
    PhysicsJoint* joint_ = nullptr;
    RigidBody* ownerBody_ = nullptr; // the bodies the back-end joint was made with
    RigidBody* connectedUsed_ = nullptr;
    int index_ = -1;
};

} // namespace engine
