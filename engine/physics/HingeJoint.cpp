/*
 * Describes a hinge as joint settings in which only the first angular axis may move, and reads its
 * current angle back from the world. Each setter stores its value, then has the whole settings
 * sent again through SettingsChanged().
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsSystem.h"

#include <cmath>

namespace engine {

ENGINE_DEFINE_COMPONENT(HingeJoint)

void HingeJoint::SetUseSpring(bool on) {
    useSpring_ = on;
    SettingsChanged();
}

void HingeJoint::SetSpring(const JointSpring& s) {
    spring_ = s;
    SettingsChanged();
}

void HingeJoint::SetUseLimits(bool on) {
    useLimits_ = on;
    SettingsChanged();
}

void HingeJoint::SetLimits(const JointLimits& l) {
    limits_ = l;
    SettingsChanged();
}

JointSettings HingeJoint::Settings() const {
    // Any axis across the hinge will do as the frame's second axis.
    Vec3 a = axis();
    // The second axis must not run nearly parallel to the hinge: axis (0, 1, 0) fails 1 < 0.9, so
    // Z is used.
    Vec3 across = std::abs(a.y) < 0.9f * glm::length(a) ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    JointSettings s = BaseSettings(across);
    s.angular[0] = useLimits_ ? JointMotion::Limited : JointMotion::Free;
    s.angularLow[0] = limits_.min;
    s.angularHigh[0] = limits_.max;
    s.spring[0] = useSpring_;
    s.stiffness[0] = spring_.spring;
    s.damping[0] = spring_.damper;
    s.target[0] = spring_.targetPosition;
    return s;
}

float HingeJoint::angle() const {
    return handle() ? physicsSystem()->world().JointAngle(handle(), 0) : 0.f;
}

} // namespace engine
