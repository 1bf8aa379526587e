#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Joint.h"

namespace engine {

/// Spring of a hinge: torque `spring` (N m per radian) towards `targetPosition` (degrees),
/// `damper` against the angular speed.
struct JointSpring {
    float spring = 0.f;
    float damper = 0.f;
    float targetPosition = 0.f;
    template <class V>
    void Fields(V& v) {
        v("spring", spring);
        v("damper", damper);
        v("targetPosition", targetPosition);
    }
};

/// Angle limits in degrees.
struct JointLimits {
    float min = 0.f;
    float max = 0.f;
    template <class V>
    void Fields(V& v) {
        v("min", min);
        v("max", max);
    }
};

/// Rotation about `axis` only. `angle()` is the object's rotation about the axis relative to the
/// connected body, from the pose the joint started in.
class HingeJoint : public Joint {
    ENGINE_COMPONENT(HingeJoint)
public:
    bool useSpring() const { return useSpring_; }
    void SetUseSpring(bool on);
    const JointSpring& spring() const { return spring_; }
    void SetSpring(const JointSpring& s);
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    const JointLimits& limits() const { return limits_; }
    void SetLimits(const JointLimits& l);
    float angle() const; ///< degrees; 0 while the joint is out of the world

    JointSettings Settings() const override;

    template <class V>
    void Fields(V& v) {
        JointFields(v);
        v("useSpring", useSpring_);
        v("spring", spring_);
        v("useLimits", useLimits_);
        v("limits", limits_);
    }

private:
    bool useSpring_ = false;
    JointSpring spring_;
    bool useLimits_ = false;
    JointLimits limits_;
};

} // namespace engine
