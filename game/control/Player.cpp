/*
 * Steers the fighter from InputManager's class-wide events, which it listens to only while
 * enabled. The state field gates everything: between StopMoving and ResumeMoving, both Move and
 * Attack return at once. Attack either starts a swing or leaves a flag behind, and Update turns
 * that flag into a swing once the running one ends. Move sets facing, velocity and the walk
 * animation but never writes state.
 */
#include "game/control/Player.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/control/InputManager.h"
#include "game/fighters/PlayerAnimation.h"

ENGINE_DEFINE_COMPONENT(Player)

using engine::Vec3;
using Movement = AnimationController::MovementState;
using Interaction = AnimationController::InteractableState;

PlayerAnimation* Player::playerAnimation() const {
    return playerAnimation_.get();
}
void Player::SetPlayerAnimation(PlayerAnimation* a) {
    playerAnimation_ = a;
}

// The event carries the fraction left, not the time: with catchDuration 2, a value of 0.5 sends
// 0.75 and a value of 0 sends 1, a full timer.
void Player::SetCatchTime(float value) {
    catchTime_ = value;
    if (onCatchTimerChanged.HasSubscribers())
        onCatchTimerChanged.Invoke((catchDuration - value) / catchDuration);
}

void Player::Start() {
    body = GetComponent<engine::RigidBody>();
    playerAnimation_ = GetComponentInChildren<PlayerAnimation>();
    SetCatchTime(0);
}

void Player::OnEnable() {
    InputManager::onPlayerAction.Add(this, &Player::Attack);
    InputManager::onInputAxisChanged.Add(this, &Player::Move);
}

void Player::OnDisable() {
    InputManager::onPlayerAction.Remove(this, &Player::Attack);
    InputManager::onInputAxisChanged.Remove(this, &Player::Move);
}

void Player::Attack() {
    if (state == State::BeingHit) return;
    PlayerAnimation* anim = playerAnimation();
    if (!anim) return;
    // A press during a running attack would only re-request the attack that is playing and be
    // lost when it ends: keep one, for when it ends.
    if (anim->AttackPlaying()) {
        // A flag rather than a count: several presses during one swing still yield a single
        // follow-up.
        attackBuffered_ = true;
        return;
    }
    anim->ChangeInteractiveAnimation(Interaction::Attack);
}

void Player::Update() {
    if (!attackBuffered_) return;
    if (state == State::BeingHit) {
        attackBuffered_ = false; // knocked down: the press is void
        return;
    }
    PlayerAnimation* anim = playerAnimation();
    if (!anim) {
        attackBuffered_ = false;
        return;
    }
    // The flag stays set here, so the check repeats next frame until the swing is over.
    if (anim->AttackPlaying()) return;
    attackBuffered_ = false;
    anim->ChangeInteractiveAnimation(Interaction::Attack);
}

void Player::Move(engine::Vec2 direction) {
    if (state == State::BeingHit) return;
    PlayerAnimation* anim = playerAnimation();
    // Compares the squared length, which makes the dead zone about 0.032 of deflection. The body's
    // velocity is not touched on this path.
    if (direction.x * direction.x + direction.y * direction.y < 0.001f) {
        if (anim) anim->ChangeMovementAnimation(Movement::Idle);
        return;
    }
    // During a swing the stick neither turns the fighter nor sets a new velocity.
    if (anim && anim->interactiveState == Interaction::Attack) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // Stick x and y run along the camera's right and up axes. Dropping the height and normalizing
    // leaves a pure ground heading, so the speed does not depend on how far the stick is pushed.
    Vec3 world = camera->transform().TransformDirection(Vec3(direction.x, direction.y, 0));
    world.y = 0;
    // A stick pointing along the camera's view flattens to nothing: the fighter keeps its facing.
    if (world.x != 0 || world.z != 0) transform().SetForward(glm::normalize(world));
    if (engine::RigidBody* rb = body.get()) {
        const Vec3 forward = transform().forward();
        // The vertical velocity is carried over so that walking does not cancel a fall.
        rb->SetVelocity(Vec3(forward.x * moveSpeed, rb->velocity().y, forward.z * moveSpeed));
    }
    if (anim) anim->ChangeMovementAnimation(Movement::Walk);
}

void Player::StopMoving() {
    state = State::BeingHit;
    attackBuffered_ = false;
}

// Leaves BeingHit by reading the movement animation, since Move keeps no record of its own in
// state.
void Player::ResumeMoving() {
    PlayerAnimation* anim = playerAnimation();
    state = anim && anim->movementState != Movement::Idle ? State::Moving : State::Idle;
}
