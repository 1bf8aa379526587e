#pragma once
// The player's fighter: registers with the match, plays the player's feedback (sounds, haptic
// pulses, the kill counter), shows its marker while upright, pauses steering while down and
// releases the camera when it dies.
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/fighters/Interactive.h"

class Player;

class PlayerInteractive : public Interactive {
    ENGINE_COMPONENT(PlayerInteractive)
public:
    /// Raised with the player's kill count at start-up and after each kill.
    inline static engine::Event<int> onMortalChanged;

    float attackRadius() const override { return 0.6f; }
    engine::Routine StartRoutine() override;
    void OnAttackEnemy() override;
    void OnBeingAttack() override;
    void OnGroundEntered() override;
    void OnDeath() override;
    void OnExternalForce() override;
    void OnKilledAnEnemy(int mortal) override;

    void UI_OnSelectedColor(engine::Color color);
    void OnEnable() override;
    void OnDisable() override;
    /// Notices the upright fighter falling off the arena: it flails and the camera follows it down.
    void Update() override;
    bool fallingOff() const { return fallingOff_; }

    engine::Object* marker() const { return identity.get(); }

    template <class V>
    void Fields(V& v) {
        Interactive::Fields(v);
        v("identity", identity);
    }

private:
    engine::Ref<engine::Object> identity;
    engine::Ref<Player> player;
    bool fallingOff_ = false;
};
