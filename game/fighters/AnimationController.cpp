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

void AnimationController::ChangeMovementAnimation(MovementState state) {
    Animator* a = animator();
    switch (state) {
    case MovementState::Walk:
        if (movementState == MovementState::Idle || movementState == MovementState::Walk) {
            if (a) a->SetBool(Walking, true);
            movementState = MovementState::Walk;
        }
        break;
    case MovementState::Idle:
        if (movementState == MovementState::Walk) {
            if (a) {
                a->SetBool(Walking, false);
                a->SetBool(BeingHit, false);
            }
            movementState = MovementState::Idle;
        }
        break;
    case MovementState::BeingAttack:
        if (movementState == MovementState::Idle || movementState == MovementState::Walk)
            if (a) a->SetBool(BeingHit, true);
        break;
    }
}

void AnimationController::ChangeInteractiveAnimation(InteractableState state) {
    Animator* a = animator();
    switch (state) {
    case InteractableState::Attack: {
        const int combo = engine::Random::Range(0, 2);
        if (a) {
            a->SetBool(Attacking, true);
            a->SetInteger(AttackCombo, combo);
        }
        interactiveState = InteractableState::Attack;
        break;
    }
    case InteractableState::Default:
        interactiveState = InteractableState::Default;
        if (a) {
            a->SetBool(Attacking, false);
            a->SetBool(BeingHit, false);
        }
        break;
    }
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
