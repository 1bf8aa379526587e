/*
 * Turns movement and attack requests into animator parameters, and passes attack events on to
 * Interactive. The two Change methods share animatorWithIds, which keeps the parameter indices
 * matched to the loaded controller. They record their state even without an animator, so a
 * fighter's logic does not depend on having one. An attack starts with ChangeInteractiveAnimation
 * and counts as running until the same method is called with Default.
 */
#include "game/fighters/AnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "game/fighters/Interactive.h"

ENGINE_DEFINE_COMPONENT(AnimationController)

using engine::Animator;

Animator* AnimationController::animator() const {
    return animatorCache_.Get(object());
}

Interactive* AnimationController::interactive() {
    if (!_interactive) _interactive = GetComponent<Interactive>();
    return _interactive.get();
}

// The indices start at -1 beside a null controller, so they are first looked up once a controller
// is loaded, and again whenever its address changes.
Animator* AnimationController::animatorWithIds() {
    Animator* a = animator();
    if (!a) return nullptr;
    // Loaded controller assets live on, so one address always means the same asset.
    const engine::AnimatorController* controller = a->loadedController();
    if (!controller && a->playback()) controller = a->loadedController(); // not loaded yet
    if (controller != ids.controller) {
        ids.controller = controller;
        ids.walking = a->ParameterId(Walking);
        ids.attacking = a->ParameterId(Attacking);
        ids.attackCombo = a->ParameterId(AttackCombo);
        ids.beingHit = a->ParameterId(BeingHit);
    }
    return a;
}

void AnimationController::ChangeMovementAnimation(MovementState state) {
    Animator* a = animatorWithIds();
    switch (state) {
    case MovementState::Walk:
        // Walk is accepted while already walking, which sets the parameter again; Idle below acts
        // only when leaving Walk.
        if (movementState == MovementState::Idle || movementState == MovementState::Walk) {
            if (a) a->SetBool(ids.walking, true);
            movementState = MovementState::Walk;
        }
        break;
    case MovementState::Idle:
        if (movementState == MovementState::Walk) {
            if (a) {
                a->SetBool(ids.walking, false);
                a->SetBool(ids.beingHit, false);
            }
            movementState = MovementState::Idle;
        }
        break;
    case MovementState::BeingAttack:
        // Sets only the animator flag: movementState keeps its value, so a hit fighter can still
        // start or stop walking.
        if (movementState == MovementState::Idle || movementState == MovementState::Walk)
            if (a) a->SetBool(ids.beingHit, true);
        break;
    }
}

void AnimationController::ChangeInteractiveAnimation(InteractableState state) {
    Animator* a = animatorWithIds();
    switch (state) {
    case InteractableState::Attack: {
        // The upper bound is excluded, so the combo is 0 or 1.
        const int combo = engine::Random::Range(0, 2);
        if (a) {
            a->SetBool(ids.attacking, true);
            a->SetInteger(ids.attackCombo, combo);
        }
        interactiveState = InteractableState::Attack;
        break;
    }
    case InteractableState::Default:
        interactiveState = InteractableState::Default;
        if (a) {
            a->SetBool(ids.attacking, false);
            a->SetBool(ids.beingHit, false);
        }
        break;
    }
}

bool AnimationController::AttackPlaying() {
    // The request is recorded at once but the animator enters its state later, so both are tested.
    // The prefix match covers every state whose name starts with "Attack".
    if (interactiveState != InteractableState::Attack) return false;
    Animator* a = animator();
    if (!a || !a->enabled()) return false;
    return a->currentStateName().starts_with("Attack");
}

void AnimationController::SetFalling(bool falling) {
    if (falling == falling_) return;
    falling_ = falling;
    if (Animator* a = animator()) a->SetBool("Falling", falling);
}

void AnimationController::Attack(int id) {
    Interactive* i = interactive();
    if (!i) return;
    OnAttack(i->Attack(id));
}

void AnimationController::AttackCompleteCallback() {
    ChangeInteractiveAnimation(InteractableState::Default);
}

void AnimationController::ThrowEnemy() {
    if (Interactive* i = interactive()) i->Throw();
}

void AnimationController::OnAttack(bool) {}
