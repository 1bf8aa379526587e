/*
 * Turns the twist and swing limits into joint settings, with all three angular axes limited.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/Reflection.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(CharacterJoint)

JointSettings CharacterJoint::Settings() const {
    JointSettings s = BaseSettings(swingAxis);
    s.angular[0] = s.angular[1] = s.angular[2] = JointMotion::Limited;
    s.angularLow[0] = lowTwistLimit;
    s.angularHigh[0] = highTwistLimit;
    // Swing is symmetric: a swing1Limit of 40 gives the range -40 to 40.
    s.angularLow[1] = -swing1Limit;
    s.angularHigh[1] = swing1Limit;
    s.angularLow[2] = -swing2Limit;
    s.angularHigh[2] = swing2Limit;
    return s;
}

} // namespace engine
