#pragma once
// Goes through the game's screens as a person does, with pointer clicks delivered through the
// event system: accepts the policy, buys the next character in the shop when the coins allow it,
// plays, waits out matchmaking, hands the fight to PlayerBot and presses the next button on the
// result screen. It lives across scene loads; headless runs, tests and `--bot` use it.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class ScriptedInput;
namespace ui {
class Button;
}
} // namespace engine

class PlayerBot;

class ScreenBot : public engine::Behaviour {
    ENGINE_COMPONENT(ScreenBot)
public:
    ScreenBot();
    ~ScreenBot() override;

    /// Real seconds a screen is looked at before the next click on it.
    float thinkSeconds = 0.4f;
    /// Whether the result screen's next button is pressed (a runner that stops after its last
    /// round turns it off).
    bool pressNext = true;
    /// Whether the bot buys characters.
    bool shopping = true;

    void Update() override;
    /// A bot on its own object that survives scene loads.
    static ScreenBot* Spawn();

    /// The centre of a button on the screen, or nothing when a click there would not reach it.
    static bool ClickPoint(const engine::ui::Button& button, engine::Vec2& at);

    template <class V>
    void Fields(V& v) {
        v("thinkSeconds", thinkSeconds);
        v("pressNext", pressNext);
        v("shopping", shopping);
    }

private:
    /// Clicks `button` (press this frame, release the next); false when it cannot be reached now.
    bool Click(engine::ui::Button* button);
    void Shop();

    std::unique_ptr<engine::ScriptedInput> input_;
    engine::Ref<PlayerBot> fighter_; // the match scene's PlayerBot, made when the fight starts
    bool releasePending_ = false;
    engine::Vec2 releaseAt_{0};
    double nextClick_ = 0;
};
