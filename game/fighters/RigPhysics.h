#pragma once
// Adds the physics of a rig to already built bone objects: one body, collider and joint per bone
// and the fighter's capsule on the top object.
#include "game/fighters/RigSettings.h"

namespace engine {
class Object;
}

void AddRigPhysics(engine::Object& top, engine::Object* const (&bones)[HumanoidRig::BoneCount],
                   const RigSettings& s);
