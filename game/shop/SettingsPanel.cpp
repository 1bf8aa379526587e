/*
 * Turns button clicks and key presses into changes of the shared GameSettings record and redraws
 * the controls from it. Volume, window, joystick and key changes end in Changed(), which applies,
 * saves and refreshes in that order; the sound and music switches go through Vesk::Audio and then
 * just refresh. Update() deals with a pending rebind, held in `waiting`, before the Esc handling
 * that opens and closes the panel. Opening it over a running match stores the time scale in
 * heldTimeScale, which Close() or OnDestroy() puts back.
 */
#include "game/shop/SettingsPanel.h"

#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/match/UI.h"
#include "game/shop/GameSettings.h"
#include "game/shop/UiKit.h"
#include "vesk/audio/Audio.h"
#include "vesk/audio/AudioData.h"

#include <cmath>
#include <string>

ENGINE_DEFINE_COMPONENT(SettingsPanel)

using engine::KeyCode;

namespace {

// Returns a reference into the given bindings, so assigning to the result changes them. Attack and
// values outside the enum both end at the attack key.
engine::KeyCode& Slot(engine::KeyBindings& k, int binding) {
    switch (SettingsPanel::Binding(binding)) {
    case SettingsPanel::Binding::Up:
        return k.up;
    case SettingsPanel::Binding::Down:
        return k.down;
    case SettingsPanel::Binding::Left:
        return k.left;
    case SettingsPanel::Binding::Right:
        return k.right;
    case SettingsPanel::Binding::Attack:
        break;
    }
    return k.attack;
}

// Indexed by the Binding value, so the order must match the enum.
const char* const kBindingNames[] = {"Up", "Down", "Left", "Right", "Attack"};

void SetLabel(engine::ui::Button* b, const std::string& text) {
    if (auto* t = uikit::ButtonLabel(b)) t->text = text;
}

std::string Percent(float v) {
    // Rounds to the nearest whole percent, so 0.7f reads "70%" even if the product lands a hair
    // under 70.
    return std::to_string(int(std::lround(v * 100))) + "%";
}

// Initialises the audio if that has not happened yet; callers still check the result for null.
Vesk::Audio* AudioAsset() {
    if (!Vesk::Audio::IsInitialized()) Vesk::Audio::Init();
    return Vesk::Audio::instance();
}

} // namespace

void SettingsPanel::Start() {
    // The click handlers keep this Ref and test it on each click, so one that finds it empty does
    // nothing.
    engine::Ref<SettingsPanel> self = this;
    auto on = [&](engine::Ref<engine::ui::Button>& b, auto action) {
        if (b)
            b->onClick.Add([self, action] {
                if (SettingsPanel* p = self.get()) action(*p);
            });
    };
    on(gearBtn, [](SettingsPanel& p) { p.isOpen() ? p.Close() : p.Open(); });
    on(closeBtn, [](SettingsPanel& p) { p.Close(); });
    on(soundBtn, [](SettingsPanel& p) { p.ToggleSound(); });
    on(musicBtn, [](SettingsPanel& p) { p.ToggleMusic(); });
    on(windowBtn, [](SettingsPanel& p) { p.ToggleWindowMode(); });
    on(joystickBtn, [](SettingsPanel& p) { p.ToggleJoystickSide(); });
    on(effectsDownBtn, [](SettingsPanel& p) { p.StepEffectsVolume(-0.1f); });
    on(effectsUpBtn, [](SettingsPanel& p) { p.StepEffectsVolume(0.1f); });
    on(musicDownBtn, [](SettingsPanel& p) { p.StepMusicVolume(-0.1f); });
    on(musicUpBtn, [](SettingsPanel& p) { p.StepMusicVolume(0.1f); });
    // The index doubles as the Binding value: button 0 rebinds Up, button 4 rebinds Attack.
    for (int i = 0; i < 5; ++i)
        on(keyBtns[i], [i](SettingsPanel& p) { p.BeginRebind(Binding(i)); });
    // The stored settings hold from the first frame of every scene.
    GameSettings::Current().Apply();
    Refresh();
}

void SettingsPanel::OnDestroy() {
    // Gives the time scale back if the panel is destroyed while it holds one; a negative value
    // means nothing is held. The world check covers teardown, when there may be no current world.
    if (heldTimeScale >= 0 && engine::World::currentOrNull()) engine::Time::SetTimeScale(heldTimeScale);
}

bool SettingsPanel::isOpen() const {
    return root && root->activeSelf();
}

void SettingsPanel::Open() {
    if (!root || isOpen()) return;
    root->SetActive(true);
    // A running match stops while the panel is open; the shop's world already stands still.
    if (engine::Time::timeScale() > 0) {
        // Stays at -1 when the scale is already 0, so closing the panel over the shop does not
        // start the world.
        heldTimeScale = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
    }
    Refresh();
}

void SettingsPanel::Close() {
    if (!root) return;
    // Drops a pending rebind; otherwise Update() would bind the next key pressed while the panel
    // is hidden.
    waiting = -1;
    root->SetActive(false);
    if (heldTimeScale >= 0) {
        engine::Time::SetTimeScale(heldTimeScale);
        heldTimeScale = -1;
    }
}

void SettingsPanel::Update() {
    using engine::Input;
    // The result screen's table fills the top right where the gear sits: the gear steps aside there.
    if (gearBtn) {
        const UI* ui = UI::instance.get();
        const bool results = ui && ui->gameoverUI && ui->gameoverUI->activeInHierarchy();
        // Acts on a mismatch only, so SetActive() is called when the results appear or go away and
        // not on each frame.
        if (gearBtn->object().activeSelf() == results) gearBtn->object().SetActive(!results);
    }
    if (waiting >= 0) {
        if (Input::GetKeyDown(KeyCode::Escape)) {
            waiting = -1;
            Refresh();
            return;
        }
        // Takes the lowest key code that went down this frame. Esc has been dealt with above, so
        // it cannot be bound here.
        for (int k = int(KeyCode::None) + 1; k < int(KeyCode::Count); ++k)
            if (Input::GetKeyDown(KeyCode(k))) {
                Rebind(Binding(waiting), KeyCode(k));
                return;
            }
        // Every path of the wait returns, so the key that ends or cancels a rebind cannot also
        // open or close the panel below.
        return;
    }
    if (!Input::GetKeyDown(KeyCode::Escape) || engine::ads::TestAdNetwork::isShowing()) return;
    if (isOpen())
        Close();
    else if (engine::Time::timeScale() > 0) // Esc opens it during a match
        Open();
}

void SettingsPanel::BeginRebind(Binding binding) {
    waiting = int(binding);
    Refresh();
}

void SettingsPanel::Rebind(Binding binding, KeyCode key) {
    GameSettings& s = GameSettings::Current();
    KeyCode& target = Slot(s.keys, int(binding));
    // A key bound to another action swaps places with this one.
    for (int i = 0; i < 5; ++i)
        if (i != int(binding) && Slot(s.keys, i) == key) Slot(s.keys, i) = target;
    // Written after the loop, which hands the old key to the other action. With Up on W and Down
    // on S, binding S to Up first sets Down to W, then Up to S.
    target = key;
    waiting = -1;
    Changed();
}

void SettingsPanel::ToggleSound() {
    if (auto* a = AudioAsset()) a->ChangeSound();
    Refresh();
}

void SettingsPanel::ToggleMusic() {
    if (auto* a = AudioAsset()) a->ToggleMusic();
    Refresh();
}

void SettingsPanel::StepEffectsVolume(float delta) {
    float& v = GameSettings::Current().effectsVolume;
    // Snaps to tenths so that repeated steps do not drift, then clamps to 0..1: 0.7 plus a step is
    // stored as 0.8, and a step up from 1 stays at 1.
    v = std::clamp(std::round((v + delta) * 10) / 10, 0.f, 1.f);
    Changed();
}

void SettingsPanel::StepMusicVolume(float delta) {
    float& v = GameSettings::Current().musicVolume;
    v = std::clamp(std::round((v + delta) * 10) / 10, 0.f, 1.f);
    Changed();
}

void SettingsPanel::ToggleWindowMode() {
    GameSettings::Current().fullscreen = !GameSettings::Current().fullscreen;
    Changed();
}

void SettingsPanel::ToggleJoystickSide() {
    GameSettings::Current().joystickRight = !GameSettings::Current().joystickRight;
    Changed();
}

void SettingsPanel::Changed() {
    const GameSettings& s = GameSettings::Current();
    s.Apply();
    s.Save();
    Refresh();
}

void SettingsPanel::Refresh() {
    const GameSettings& s = GameSettings::Current();
    // The two switch states live in Vesk::AudioData, while the other values come from
    // GameSettings.
    const auto& audio = Vesk::AudioData::instance();
    SetLabel(soundBtn.get(), audio.enableSound ? "ON" : "OFF");
    SetLabel(musicBtn.get(), audio.enableMusic ? "ON" : "OFF");
    if (soundBtn)
        soundBtn->colors.normalColor =
            audio.enableSound ? engine::Color(1, 1, 1) : engine::Color(0.6f, 0.6f, 0.6f);
    if (musicBtn)
        musicBtn->colors.normalColor =
            audio.enableMusic ? engine::Color(1, 1, 1) : engine::Color(0.6f, 0.6f, 0.6f);
    if (effectsText) effectsText->text = Percent(s.effectsVolume);
    if (musicText) musicText->text = Percent(s.musicVolume);
    SetLabel(windowBtn.get(), s.fullscreen ? "FULLSCREEN" : "WINDOWED");
    SetLabel(joystickBtn.get(), s.joystickRight ? "RIGHT" : "LEFT");
    // Slot() needs bindings it may change and `s` is const, so the keys are read from a copy.
    engine::KeyBindings keys = s.keys;
    // Outside a rebind `waiting` is -1 and matches no row, so each row shows its key name.
    for (int i = 0; i < 5; ++i)
        SetLabel(keyBtns[i].get(),
                 std::string(kBindingNames[i]) + ": " +
                     (waiting == i ? std::string("press a key") : engine::KeyName(Slot(keys, i))));
}
