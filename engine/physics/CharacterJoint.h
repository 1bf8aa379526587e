#pragma once
#include "engine/core/ComponentType.h"
#include "engine/physics/Joint.h"

namespace engine {

/// A ragdoll joint: fixed position, twist about `axis` between the two twist limits, swing about
/// `swingAxis` within ±swing1Limit and about the third axis within ±swing2Limit (degrees).
class CharacterJoint : public Joint {
    ENGINE_COMPONENT(CharacterJoint)
public:
    Vec3 swingAxis{0.f, 1.f, 0.f};
    float lowTwistLimit = -20.f;
    float highTwistLimit = 70.f;
    float swing1Limit = 40.f;
    float swing2Limit = 40.f;

    /// Applies changes made to the limits above (the axes apply on re-creation).
    void Apply() { SettingsChanged(); }
    JointSettings Settings() const override;

    template <class V>
    void Fields(V& v) {
        JointFields(v);
        v("swingAxis", swingAxis);
        v("lowTwistLimit", lowTwistLimit);
        v("highTwistLimit", highTwistLimit);
        v("swing1Limit", swing1Limit);
        v("swing2Limit", swing2Limit);
    }
};

} // namespace engine
