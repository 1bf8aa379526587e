#pragma once
// Sits on a fighter's root object beside Interactive: turns walking and attacking into the
// parameters of the character's animator, and carries the attack clip's events back to the
// fighter's combat code.
#include "engine/core/Behaviour.h"
#include "engine/core/ChildComponentCache.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}
class Interactive;

class AnimationController : public engine::Behaviour {
    ENGINE_COMPONENT(AnimationController)
public:
    enum class MovementState { Idle = 0, Walk = 1, BeingAttack = 2 };
    enum class InteractableState { Default = 0, Attack = 1 };

    MovementState movementState = MovementState::Idle;
    InteractableState interactiveState = InteractableState::Default;

    template <class V>
    void Fields(V& v) {
        v("movementState", movementState);
        v("interactiveState", interactiveState);
    }

    /// The first animator on this object or below it, looked up on every use.
    engine::Animator* animator() const;
    /// The Interactive on this object (cached).
    Interactive* interactive();

    void ChangeMovementAnimation(MovementState state);
    void ChangeInteractiveAnimation(InteractableState state);
    /// An attack clip is playing: requested, and the animator has entered one of its attack states.
    bool AttackPlaying();
    /// The upright fighter is falling off the arena: the animator flails ("Falling").
    void SetFalling(bool falling);
    bool falling() const { return falling_; }
    /// The attack clip's hit event, through Character::Attack: probe for a victim.
    void Attack(int id);
    /// The attack clip's end event, through Character::AttackCompleteCallback.
    void AttackCompleteCallback();
    /// A throw hook an animation event may call.
    void ThrowEnemy();

    /// The outcome of an attack probe.
    virtual void OnAttack(bool result);

private:
    static constexpr const char* Walking = "Walking";
    static constexpr const char* Attacking = "Attacking";
    static constexpr const char* AttackCombo = "AttackId";
    static constexpr const char* BeingHit = "BeingHit";

    /// The parameters' indices in the animator's controller, looked up again when it changes.
    struct ParameterIds {
        const void* controller = nullptr;
        int walking = -1, attacking = -1, attackCombo = -1, beingHit = -1;
    };
    /// The animator with `ids` valid for its controller; null without an animator.
    engine::Animator* animatorWithIds();

    engine::Ref<Interactive> _interactive;
    bool falling_ = false;
    ParameterIds ids;
    mutable engine::ChildComponentCache<engine::Animator> animatorCache_;
};
