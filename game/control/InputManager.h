#pragma once
// Turns the player's touch input into two intents: every frame the "Player" joystick's vector, and
// an action whenever the action button is clicked. Both go out as class-wide events.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"

class InputManager : public engine::Behaviour {
    ENGINE_COMPONENT(InputManager)
public:
    engine::Ref<engine::ui::Button> actionBtn;

    /// Raised on each click of the action button. Starts with a handler that does nothing.
    inline static engine::Event<> onPlayerAction = [] {
        engine::Event<> e;
        e.Add([] {});
        return e;
    }();
    /// Raised every frame with the joystick vector, (0, 0) included.
    inline static engine::Event<engine::Vec2> onInputAxisChanged;

    static constexpr const char* defaultControlAxis = "Player";

    engine::Vec2 dir{0.f, 0.f};

    template <class V>
    void Fields(V& v) {
        v("actionBtn", actionBtn);
    }

    /// Wires the action button to onPlayerAction (once, at start).
    void CreateDelegates();

    void Start() override;
    void Update() override;
};
