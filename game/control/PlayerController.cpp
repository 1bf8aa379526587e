/*
 * Runs a character from keys and the joystick in the physics step until it is knocked over. Start
 * caches the capsule and the body, FixedUpdate turns input into animator flags, rotation and
 * velocity, and OnCollisionEnter decides on the fall. Once isFallen is set, FixedUpdate and Jump
 * return early, and nothing in this class clears it.
 */
#include "game/control/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/control/InputManager.h"

ENGINE_DEFINE_COMPONENT(PlayerController)

using engine::Input;
using engine::KeyCode;
using engine::Vec3;

void PlayerController::Start() {
    capsuleCollider = GetComponent<engine::CapsuleCollider>();
    body = GetComponent<engine::RigidBody>();
}

void PlayerController::Jump() {
    if (isFallen) return;
    if (engine::RigidBody* rb = body.get()) rb->AddForce(Vec3(0, jumpForce, 0), engine::ForceMode::Impulse);
}

void PlayerController::FixedUpdate() {
    if (isFallen) return;
    // A frame's key presses stay visible through all of its physics steps; act on them in the first.
    const bool readKeys = engine::Time::frameCount() != keysReadInFrame;
    // Written in every step, so the second and later steps of the same frame find the counts equal
    // and skip the keys.
    keysReadInFrame = engine::Time::frameCount();

    if (readKeys && Input::GetKeyDown(KeyCode::I) && characterMotion)
        characterMotion->SetBool("Attacking", true);
    if (readKeys && footMotion) {
        if (Input::GetKeyDown(KeyCode::W))
            footMotion->SetBool(WALK, true);
        else if (Input::GetKeyUp(KeyCode::W))
            footMotion->SetBool(WALK, false);
    }

    const float h = engine::Joystick::GetHorizontal(InputManager::defaultControlAxis);
    const float v = engine::Joystick::GetVertical(InputManager::defaultControlAxis);
    // The squared threshold equals a deflection of 0.1: h = 0.1 with v = 0.1 gives 0.02 and counts
    // as walking, while 0.05 on one axis gives 0.0025 and does not.
    if (h * h + v * v >= 0.01f) {
        if (footMotion) footMotion->SetBool(WALK, true);
        // The body animator stays off while the stick walks the character; the release branch
        // below turns it back on.
        if (characterMotion) characterMotion->SetEnabled(false);
        if (engine::Camera* camera = engine::Camera::main()) {
            Vec3 dir = camera->transform().TransformDirection(Vec3(h, v, 0));
            dir.y = 0;
            if (dir.x != 0 || dir.z != 0) { // else the character keeps its facing
                Vec3 euler = engine::math::EulerAngles(engine::math::LookRotation(glm::normalize(dir)));
                // Only the roll is replaced: every turn ends at -90 about z, whatever the look
                // rotation gave.
                euler.z = -90;
                transform().SetRotation(engine::math::Euler(euler));
            }
            // Uses the forward axis after the turn above, at full moveVelocity whatever the
            // deflection.
            if (engine::RigidBody* rb = body.get()) rb->SetVelocity(transform().forward() * moveVelocity);
        }
    } else if (footMotion && footMotion->GetBool(WALK)) {
        if (characterMotion) characterMotion->SetEnabled(true);
        if (engine::RigidBody* rb = body.get()) rb->SetVelocity(Vec3(0.f));
        footMotion->SetBool(WALK, false);
    }

    if (readKeys && Input::GetKeyDown(KeyCode::Space)) Jump();
}

void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
    // Compares the speed of the impact whatever its direction. With fallVelocity at its default of
    // 0, every collision passes and topples the character.
    if (glm::length(collision.relativeVelocity) < fallVelocity) return;
    // Lifting the constraints lets physics tip the body over.
    if (engine::RigidBody* rb = body.get()) rb->SetConstraints(engine::RigidbodyConstraints::None);
    if (capsuleCollider) capsuleCollider->SetEnabled(false);
    if (footMotion) footMotion->SetBool(WALK, false);
    isFallen = true;
}
