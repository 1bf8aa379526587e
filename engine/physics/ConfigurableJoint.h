#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Joint.h"

namespace engine {

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

/// Angular drive: spring (N m per radian) and damper towards `targetRotation`.
struct JointDrive {
    float positionSpring = 0.f;
    float positionDamper = 0.f;
    template <class V>
    void Fields(V& v) {
        v("positionSpring", positionSpring);
        v("positionDamper", positionDamper);
    }
};

/// Each of the six axes locked, limited or free. Joint frame: X = `axis`, Y = `secondaryAxis`.
/// `targetRotation` is the rotation of the object's joint frame, relative to the pose the joint
/// started in, that the angular drives pull towards.
class ConfigurableJoint : public Joint {
    ENGINE_COMPONENT(ConfigurableJoint)
public:
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0.f;       ///< metres either side
    float lowAngularXLimit = 0.f;  ///< degrees
    float highAngularXLimit = 0.f; ///< degrees
    float angularYLimit = 0.f;     ///< degrees either side
    float angularZLimit = 0.f;     ///< degrees either side
    Vec3 secondaryAxis{0.f, 1.f, 0.f};
    JointDrive angularXDrive;
    JointDrive angularYZDrive;

    const Quat& targetRotation() const { return targetRotation_; }
    void SetTargetRotation(const Quat& q);
    /// Applies changes made to the public fields above (the frame axes apply on re-creation).
    void Apply() { SettingsChanged(); }

    JointSettings Settings() const override;

    template <class V>
    void Fields(V& v) {
        JointFields(v);
        v("xMotion", xMotion);
        v("yMotion", yMotion);
        v("zMotion", zMotion);
        v("angularXMotion", angularXMotion);
        v("angularYMotion", angularYMotion);
        v("angularZMotion", angularZMotion);
        v("linearLimit", linearLimit);
        v("lowAngularXLimit", lowAngularXLimit);
        v("highAngularXLimit", highAngularXLimit);
        v("angularYLimit", angularYLimit);
        v("angularZLimit", angularZLimit);
        v("secondaryAxis", secondaryAxis);
        v("angularXDrive", angularXDrive);
        v("angularYZDrive", angularYZDrive);
        v("targetRotation", targetRotation_);
    }

private:
    Quat targetRotation_{1.f, 0.f, 0.f, 0.f};
};

} // namespace engine
