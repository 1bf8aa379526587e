/*
 * Each frame steers one limb through its joint. When following, the tagged object's local X angle
 * becomes the target of the hinge spring. When holding, the limb either turns step by step to a
 * fixed rotation through a ConfigurableJoint or has its hinge spring zeroed. Start has to find the
 * hinge and the reference object before following can work.
 */
#include "game/fighters/piernasmov.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"

#include <algorithm>

ENGINE_DEFINE_COMPONENT(piernasmov)

using namespace engine;

void piernasmov::Start() {
    if (Object* o = World::current().FindWithTag("FootMotion")) objetivo = &o->transform();
    // Clearing kol later does not resume following while stop is still set.
    if (kol) stop = true;
    hj = GetComponent<HingeJoint>();
}

void piernasmov::Update() {
    if (!kol) {
        HingeJoint* joint = hj.get();
        Transform* target = objetivo.get();
        if (stop || !joint || !target) return;
        float angle = target->localEulerAngles().x;
        // Turns 0 to 360 into signed degrees to match the limits: 350 becomes -10.
        if (angle > 180) angle -= 360;
        // Kept 5 degrees inside the hinge's limits (lower bound first, as a plain clamp would).
        const float lo = joint->limits().min + 5, hi = joint->limits().max - 5;
        if (angle < lo)
            angle = lo;
        else if (angle > hi)
            angle = hi;
        if (invertido) angle = -angle;
        JointSpring s = joint->spring();
        s.targetPosition = angle;
        joint->SetSpring(s);
        return;
    }
    if (invertido) {
        if (HingeJoint* joint = hj.get()) joint->SetSpring(JointSpring{0, 0, 0});
        return;
    }
    ConfigurableJoint* cj = GetComponent<ConfigurableJoint>();
    if (!cj) return;
    // Components as (x, y, z, w); glm's Quat takes (w, x, y, z).
    const Quat rest = sag ? Quat(1, -0.1f, 0, 0.2f) : Quat(1, 0.1f, 0, -0.2f);
    // The share of the remaining way covered this frame: 0.2 at 0.01 s, all of it from 0.05 s on.
    const float t = std::clamp(Time::deltaTime() * 20, 0.f, 1.f);
    const Quat from = cj->targetRotation();
    const Quat mixed(from.w + (rest.w - from.w) * t, from.x + (rest.x - from.x) * t,
                     from.y + (rest.y - from.y) * t, from.z + (rest.z - from.z) * t);
    // Blending by component does not keep unit length, and rest is not of unit length either.
    cj->SetTargetRotation(glm::normalize(mixed));
}
