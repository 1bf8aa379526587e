/*
 * Links a component's stored settings to its record in the physics world. Enabling hands the
 * component to PhysicsSystem, and body_ is non-null only while a record exists. Setters for
 * settings store the value first and forward it only if there is a body, so a value set earlier
 * stays in the field. Velocities and forces have no field here: without a body, setting them does
 * nothing and reading them gives zero, while pose reads fall back to the Object's transform.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(RigidBody)

void RigidBody::OnEnable() {
    PhysicsSystem::Get().Add(*this);
}

void RigidBody::OnDisable() {
    // Goes through the stored pointer, not PhysicsSystem::Get(), so a component that is not
    // registered is left alone.
    if (system_) system_->Remove(*this);
}

void RigidBody::SetMass(float mass) {
    mass_ = mass;
    if (body_) system_->world().SetMass(body_, mass);
}

void RigidBody::SetDrag(float drag) {
    drag_ = drag;
    if (body_) system_->world().SetDrag(body_, drag);
}

void RigidBody::SetFriction(float friction) {
    friction_ = friction;
    if (body_) system_->world().SetFriction(body_, friction);
}

void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) system_->world().SetAngularDrag(body_, drag);
}

void RigidBody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (body_) system_->world().SetUseGravity(body_, on);
}

void RigidBody::SetIsKinematic(bool on) {
    // Setting the same mode again must not push the pose, which would move a dynamic body back to
    // its transform.
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (!body_) return;
    // Take the current transform first, so that the switch happens where the object is now.
    system_->world().SetBodyPose(body_, Pose{transform().position(), transform().rotation()});
    // Records this transform version as already pushed, so that the pose set just above does not
    // count as a later change of the transform.
    seenVersion_ = transform().version();
    system_->world().SetKinematic(body_, on);
}

void RigidBody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    // The back end takes a single flag: FreezeRotation gives true, None gives false.
    if (body_) system_->world().SetFreezeRotation(body_, c == RigidbodyConstraints::FreezeRotation);
}

void RigidBody::SetSimulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    if (!body_) return;
    // Called after simulated_ has changed, so the system reads the new value from the component.
    system_->SimulatedChanged(*this);
    // The Object may have moved while the body was out of the world, so its pose is refreshed
    // before it comes back in. Leaving the world needs no pose.
    if (on) system_->world().SetBodyPose(body_, Pose{transform().position(), transform().rotation()});
    system_->world().SetSimulated(body_, on);
}

Vec3 RigidBody::velocity() const {
    return body_ ? system_->world().Velocity(body_) : Vec3(0.f);
}

void RigidBody::SetVelocity(const Vec3& v) {
    // Not remembered without a body: a velocity set before the component is enabled is lost,
    // unlike a mass.
    if (body_) system_->world().SetVelocity(body_, v);
}

Vec3 RigidBody::angularVelocity() const {
    return body_ ? system_->world().AngularVelocity(body_) : Vec3(0.f);
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (body_) system_->world().SetAngularVelocity(body_, w);
}

Vec3 RigidBody::position() const {
    return body_ ? system_->world().BodyPose(body_).position : transform().position();
}

Quat RigidBody::rotation() const {
    return body_ ? system_->world().BodyPose(body_).rotation : transform().rotation();
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (!body_) return transform().position();
    system_->Sync(); // colliders enabled since the last step count
    return system_->world().WorldCenterOfMass(body_);
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    // Without a body the force is dropped, not queued for later.
    if (body_) system_->world().AddForce(body_, force, mode);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (body_) system_->world().AddTorque(body_, torque, mode);
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (body_) system_->world().AddForceAtPosition(body_, force, worldPoint, mode);
}

Vec3 RigidBody::pendingForce() const {
    return body_ ? system_->world().PendingForce(body_) : Vec3(0);
}

Vec3 RigidBody::pendingTorque() const {
    return body_ ? system_->world().PendingTorque(body_) : Vec3(0);
}

bool RigidBody::IsSleeping() const {
    return body_ && system_->world().IsSleeping(body_);
}

void RigidBody::WakeUp() {
    if (body_) system_->world().WakeUp(body_);
}

} // namespace engine
