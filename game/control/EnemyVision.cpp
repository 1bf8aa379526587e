/*
 * Accumulates a frame-rate independent angle and overwrites the object's whole rotation with it
 * every frame.
 */
#include "game/control/EnemyVision.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENGINE_DEFINE_COMPONENT(EnemyVision)

void EnemyVision::Update() {
    lastRotation += engine::Time::deltaTime() * rotateSpeed;
    transform().SetEulerAngles(engine::Vec3(90, 0, lastRotation));
}
