#pragma once
// Clicks the button on its object when one of its keys, the player's bound attack key (when
// `attackKey` is set) or the gamepad's A button goes down: the desktop stand-in for tapping an
// on-screen button.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/input/KeyCode.h"

#include <vector>

namespace engine::ui {

class ButtonShortcut : public Behaviour {
    ENGINE_COMPONENT(ButtonShortcut)
public:
    std::vector<KeyCode> keys{KeyCode::J};
    bool attackKey = true; ///< KeyBindings::Current().attack (Space unless rebound)
    bool gamepadA = true;

    template <class V>
    void Fields(V& v) {
        v("keys", keys);
        v("attackKey", attackKey);
        v("gamepadA", gamepadA);
    }

    void Update() override;

private:
    bool padWasDown = false;
};

} // namespace engine::ui
