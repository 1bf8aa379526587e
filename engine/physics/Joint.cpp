/*
 * Passes a joint component's changes on to the physics system. Collision, limit and spring changes
 * update the existing back-end joint in place, while a new body, anchor or axis goes to the system
 * as a frame change.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void Joint::OnEnable() {
    PhysicsSystem::Get().Add(*this);
}

void Joint::OnDisable() {
    if (system_) system_->Remove(*this);
}

void Joint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    FrameChanged();
}

void Joint::SetAnchor(const Vec3& a) {
    anchor_ = a;
    FrameChanged();
}

void Joint::SetAxis(const Vec3& a) {
    axis_ = a;
    FrameChanged();
}

void Joint::SetEnableCollision(bool on) {
    enableCollision_ = on;
    SettingsChanged();
}

JointSettings Joint::BaseSettings(const Vec3& secondaryAxis) const {
    JointSettings s;
    s.anchor = anchor_;
    s.axis = axis_;
    s.secondaryAxis = secondaryAxis;
    s.enableCollision = enableCollision_;
    return s;
}

void Joint::SettingsChanged() {
    // Before the back-end joint exists nothing is sent; system_ must be set whenever joint_ is.
    if (joint_) system_->world().SetJointSettings(joint_, Settings());
}

void Joint::FrameChanged() {
    if (system_) system_->FrameChanged(*this);
}

} // namespace engine
