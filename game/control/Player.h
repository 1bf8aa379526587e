#pragma once
// The player's controller on the player's fighter: turns the joystick into velocity relative to the
// camera and the action button into attacks. Disabling it cuts the player off from input.
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "vesk/core/Singleton.h"

namespace engine {
class RigidBody;
}
class PlayerAnimation;

class Player : public Vesk::Singleton<Player> {
    ENGINE_COMPONENT(Player)
public:
    enum class State { Idle = 0, Moving = 1, BeingHit = 2 };

    float moveSpeed = 2;
    float catchDuration = 2; ///< must not be 0
    State state = State::Idle;
    engine::Ref<engine::RigidBody> body;
    /// Receives the remaining fraction of the catch timer on every assignment of catchTime.
    inline static engine::Event<float> onCatchTimerChanged;

    template <class V>
    void Fields(V& v) {
        v("moveSpeed", moveSpeed);
        v("catchDuration", catchDuration);
    }

    /// The fighter's animation driver, on this object or below it (found at start).
    PlayerAnimation* playerAnimation() const;
    void SetPlayerAnimation(PlayerAnimation* a);

    float catchTime() const { return catchTime_; }
    void SetCatchTime(float value);

    void Attack();
    /// An attack pressed while one runs is kept and started when that one ends.
    bool attackBuffered() const { return attackBuffered_; }
    /// Once per frame with the joystick vector.
    void Move(engine::Vec2 direction);
    void StopMoving();
    void ResumeMoving();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float catchTime_ = 0;
    bool attackBuffered_ = false;
    engine::Ref<PlayerAnimation> playerAnimation_;
};
