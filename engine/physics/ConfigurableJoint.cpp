/*
 * Turns per-axis motions, limits and drives into the JointSettings that the physics back-end
 * takes. Settings() starts from the base's frame and overwrites all six axes. Writing a public
 * field alone leaves a live joint as it was until SettingsChanged() runs, through Apply() or a
 * setter.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(ConfigurableJoint)

namespace {
JointMotion ToMotion(ConfigurableJointMotion m) {
    switch (m) {
    case ConfigurableJointMotion::Locked:
        return JointMotion::Locked;
    case ConfigurableJointMotion::Limited:
        return JointMotion::Limited;
    case ConfigurableJointMotion::Free:
        break;
    }
    // Free also catches a value outside the enum.
    return JointMotion::Free;
}
} // namespace

void ConfigurableJoint::SetTargetRotation(const Quat& q) {
    targetRotation_ = q;
    SettingsChanged();
}

JointSettings ConfigurableJoint::Settings() const {
    JointSettings s = BaseSettings(secondaryAxis);
    s.linear[0] = ToMotion(xMotion);
    s.linear[1] = ToMotion(yMotion);
    s.linear[2] = ToMotion(zMotion);
    s.linearLimit = linearLimit;
    s.angular[0] = ToMotion(angularXMotion);
    s.angular[1] = ToMotion(angularYMotion);
    s.angular[2] = ToMotion(angularZMotion);
    s.angularLow[0] = lowAngularXLimit;
    s.angularHigh[0] = highAngularXLimit;
    // One limit gives a symmetric range: angularYLimit = 30 becomes -30 to 30.
    s.angularLow[1] = -angularYLimit;
    s.angularHigh[1] = angularYLimit;
    s.angularLow[2] = -angularZLimit;
    s.angularHigh[2] = angularZLimit;
    // A zero quaternion describes no rotation, so the identity replaces it.
    Vec3 target =
        PhysicsWorld::JointAngles(glm::length(targetRotation_) > 0.f ? targetRotation_ : Quat(1, 0, 0, 0));
    const JointDrive* drives[3] = {&angularXDrive, &angularYZDrive, &angularYZDrive};
    for (int i = 0; i < 3; ++i) {
        // A damper alone switches the drive on: spring 0 with damper 5 gives true.
        s.spring[i] = drives[i]->positionSpring > 0.f || drives[i]->positionDamper > 0.f;
        s.stiffness[i] = drives[i]->positionSpring;
        s.damping[i] = drives[i]->positionDamper;
        s.target[i] = target[i];
    }
    return s;
}

} // namespace engine
