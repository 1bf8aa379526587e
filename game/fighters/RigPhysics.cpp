/*
 * Turns rig settings into physics components in two passes over the bones. The first gives each
 * bone a body and a collider, the second joins each child bone to its parent's body. With all
 * bodies made beforehand, a joint finds its parent whatever the order of the bones. The bodies
 * start kinematic and unsimulated and stay so until other code switches them over.
 */
#include "game/fighters/RigPhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

// The pointers in bones are dereferenced unchecked, so each must be set, and bones[i] must be the
// object described by s.bones[i].
void AddRigPhysics(engine::Object& top, engine::Object* const (&bones)[HumanoidRig::BoneCount],
                   const RigSettings& s) {
    engine::RigidBody* bodies[HumanoidRig::BoneCount] = {};
    for (int i = 0; i < HumanoidRig::BoneCount; ++i) {
        const BoneSettings& b = s.bones[i];
        engine::Object& o = *bones[i];
        auto* body = o.AddComponent<engine::RigidBody>();
        body->SetMass(b.mass);
        body->SetAngularDrag(s.angularDrag);
        body->SetDrag(s.drag);
        body->SetFriction(s.friction);
        // Animated until the fighter is knocked down, and out of the physics world meanwhile.
        body->SetIsKinematic(true);
        body->SetSimulated(false);
        bodies[i] = body;

        const ColliderSettings& c = b.collider;
        // Only the fields that belong to the shape are read; a sphere ignores size and height.
        switch (c.shape) {
        case ColliderSettings::Shape::Box: {
            auto* col = o.AddComponent<engine::BoxCollider>();
            col->SetSize(c.size);
            col->SetCenter(c.center);
            break;
        }
        case ColliderSettings::Shape::Sphere: {
            auto* col = o.AddComponent<engine::SphereCollider>();
            col->SetRadius(c.radius);
            col->SetCenter(c.center);
            break;
        }
        case ColliderSettings::Shape::Capsule: {
            auto* col = o.AddComponent<engine::CapsuleCollider>();
            col->SetRadius(c.radius);
            col->SetHeight(c.height);
            col->SetCenter(c.center);
            break;
        }
        }
    }
    for (int i = 0; i < HumanoidRig::BoneCount; ++i) {
        const BoneSettings& b = s.bones[i];
        // A negative parent means there is no body to hang from, so the bone gets no joint.
        if (b.parent < 0) continue;
        engine::Object& o = *bones[i];
        if (b.joint.hinge) {
            auto* j = o.AddComponent<engine::HingeJoint>();
            j->SetAxis({1, 0, 0});
            j->SetConnectedBody(bodies[b.parent]);
            j->SetUseLimits(true);
            // A hinge turns about x alone, so the y and z limits are ignored. An elbow with x from
            // -140 to 0 bends one way and stops when straight.
            j->SetLimits({b.joint.low.x, b.joint.high.x});
        } else {
            auto* j = o.AddComponent<engine::CharacterJoint>();
            j->SetAxis({1, 0, 0});
            j->swingAxis = {0, 1, 0};
            j->lowTwistLimit = b.joint.low.x;
            j->highTwistLimit = b.joint.high.x;
            // One angle serves both directions of a swing, so the larger magnitude is taken:
            // limits of -30 and 20 allow 30 either way.
            j->swing1Limit = std::max(std::fabs(b.joint.low.y), std::fabs(b.joint.high.y));
            j->swing2Limit = std::max(std::fabs(b.joint.low.z), std::fabs(b.joint.high.z));
            j->SetConnectedBody(bodies[b.parent]);
            // Comes last because the swing axis and the limits above are plain fields, and
            // assigning them triggers nothing by itself.
            j->Apply();
        }
    }
    auto* capsule = top.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(s.capsuleRadius);
    capsule->SetHeight(s.capsuleHeight);
    capsule->SetCenter(s.capsuleCenter);
}
