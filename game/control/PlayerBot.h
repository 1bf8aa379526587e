#pragma once
// Plays the player's fighter the way a person does: through the "Player" joystick and the action
// button. It chases the nearest upright enemy, attacks when one is in reach and steers back to the
// arena's middle when the floor ahead ends. Used by headless matches and benchmarks.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class ScriptedInput;
}
class Interactive;
class InputManager;

class PlayerBot : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerBot)
public:
    PlayerBot();
    ~PlayerBot() override;

    /// Distance to the target's root at which the bot presses the action button.
    float attackReach = 0.9f;
    /// Shortest game time between two presses.
    float attackInterval = 0.35f;
    /// How far ahead the floor is checked.
    float edgeLookAhead = 0.8f;
    /// How much a target's distance from the arena's middle counts against its distance from the bot.
    float edgePreference = 0.6f;
    /// How far from an edge the bot keeps.
    float edgeMargin = 1.2f;
    /// Game seconds after which the bot stops lining up its hits and goes straight for its target.
    float longMatchSeconds = 120.f;

    void Update() override;

    /// The joystick deflection that makes Player move along world direction `dir` for a camera
    /// with these right and up axes (the inverse of Player's camera-relative steering).
    static engine::Vec2 StickFor(const engine::Vec3& dir, const engine::Vec3& cameraRight,
                                 const engine::Vec3& cameraUp);

    template <class V>
    void Fields(V& v) {
        v("attackReach", attackReach);
        v("attackInterval", attackInterval);
        v("edgeLookAhead", edgeLookAhead);
        v("edgeMargin", edgeMargin);
        v("edgePreference", edgePreference);
        v("longMatchSeconds", longMatchSeconds);
    }

private:
    Interactive* PickTarget(const engine::Vec3& from) const;
    bool FloorAhead(const engine::Vec3& from, const engine::Vec3& dir) const;
    /// Where FloorAhead's probe starts, straight above the point `dir` ahead.
    engine::Vec3 ProbePoint(const engine::Vec3& from, const engine::Vec3& dir) const;
    /// The floor has a gap somewhere on the straight way from `from` to `to`.
    bool GapBetween(const engine::Vec3& from, const engine::Vec3& to) const;
    void PressAction();
    /// The way back from nearby edges (zero when the floor goes on all around).
    engine::Vec3 SafeDirection(const engine::Vec3& from) const;

    std::unique_ptr<engine::ScriptedInput> input_;
    double nextAttack_ = 0;
    double startTime_ = -1; // game time of the first Update
    double wanderUntil_ = 0;
    double retreatUntil_ = 0;
    engine::Vec3 retreatDir_{0};
    engine::Vec3 wanderDir_{0, 0, 1};
    float detourSide_ = 0;              // while going round a gap: +1 or -1, the side it keeps to; else 0
    engine::Ref<InputManager> pressed_; // whose action button the last press went to
};
