#pragma once
// The settings panel: opened by its gear button (on the shop and the HUD) and, during a match, by
// Esc (the phone's back button), which pauses the match while it is open. Sound and music
// switches, effect and music volumes, window mode, the move and attack keys and the joystick side.
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vesk/core/Singleton.h"

#include <array>

class SettingsPanel : public Vesk::Singleton<SettingsPanel> {
    ENGINE_COMPONENT(SettingsPanel)
public:
    enum class Binding { Up, Down, Left, Right, Attack };

    engine::Ref<engine::Object> root;
    engine::Ref<engine::ui::Button> gearBtn, closeBtn;
    engine::Ref<engine::ui::Button> soundBtn, musicBtn, windowBtn, joystickBtn;
    engine::Ref<engine::ui::Button> effectsDownBtn, effectsUpBtn, musicDownBtn, musicUpBtn;
    engine::Ref<engine::ui::Text> effectsText, musicText;
    std::array<engine::Ref<engine::ui::Button>, 5> keyBtns;

    template <class V>
    void Fields(V& v) {
        v("root", root);
        v("gearBtn", gearBtn);
        v("closeBtn", closeBtn);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Open();
    void Close();
    bool isOpen() const;
    /// Waits for the next key and binds it (Esc cancels; a key bound elsewhere swaps places).
    void BeginRebind(Binding binding);
    bool rebinding() const { return waiting >= 0; }
    /// Binds `key` to `binding` now, as a key press while waiting does.
    void Rebind(Binding binding, engine::KeyCode key);

    void ToggleSound();
    void ToggleMusic();
    void StepEffectsVolume(float delta);
    void StepMusicVolume(float delta);
    void ToggleWindowMode();
    void ToggleJoystickSide();

    /// Shows the current values on the controls.
    void Refresh();

private:
    void Changed(); // apply, save, refresh
    int waiting = -1;
    float heldTimeScale = -1; // the time scale before the panel paused the match, or -1
};
