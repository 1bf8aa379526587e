/*
 * Converts angle to a quaternion once at start, then writes that stored result late in each frame.
 */
#include "game/fighters/LockRotation.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(LockRotation)

void LockRotation::Start() {
    euler = engine::math::Euler(angle);
}

void LockRotation::LateUpdate() {
    transform().SetRotation(euler);
}
