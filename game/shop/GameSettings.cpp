/*
 * Carries the player's settings between the preference store and the engine. Current loads them
 * once per World and hands out a shared object; callers change its fields, then call Apply to put
 * them in force and Save to keep them. Neither of those two calls the other. Values are checked on
 * loading only, so code that sets a field must keep it in range itself.
 */
#include "game/shop/GameSettings.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "game/control/InputManager.h"
#include "vesk/prefs/SettingsStore.h"

#include <algorithm>
#include <cmath>

using Vesk::SettingsStore;

namespace {

engine::KeyCode StoredKey(const char* name, engine::KeyCode fallback) {
    // Both bounds are exclusive, so a stored None or Count gives the fallback, as does any number
    // outside the enum.
    const int v = SettingsStore::GetInt(name, int(fallback));
    return v > int(engine::KeyCode::None) && v < int(engine::KeyCode::Count) ? engine::KeyCode(v) : fallback;
}

float Volume(float v) {
    // The finite test comes first because clamp would let NaN through. A stored 1.4 becomes 1,
    // -0.2 becomes 0 and NaN becomes 1.
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

void Side(engine::ui::RectTransform* rt, bool right) {
    if (!rt) return;
    // Taking the absolute value makes repeated calls harmless: an offset of 150 from the left edge
    // becomes -150 from the right edge, and stays so when the right side is applied again.
    const float x = std::abs(rt->anchoredPosition.x);
    rt->anchorMin.x = rt->anchorMax.x = right ? 1.f : 0.f;
    rt->anchoredPosition.x = right ? -x : x;
}

} // namespace

GameSettings GameSettings::Load() {
    GameSettings s;
    s.effectsVolume = Volume(SettingsStore::GetFloat("settings.effectsVolume", s.effectsVolume));
    s.musicVolume = Volume(SettingsStore::GetFloat("settings.musicVolume", s.musicVolume));
    s.fullscreen = SettingsStore::GetBool("settings.fullscreen", s.fullscreen);
    s.keys.up = StoredKey("settings.key.up", s.keys.up);
    s.keys.down = StoredKey("settings.key.down", s.keys.down);
    s.keys.left = StoredKey("settings.key.left", s.keys.left);
    s.keys.right = StoredKey("settings.key.right", s.keys.right);
    s.keys.attack = StoredKey("settings.key.attack", s.keys.attack);
    s.joystickRight = SettingsStore::GetBool("settings.joystickRight", s.joystickRight);
    return s;
}

void GameSettings::Save() const {
    SettingsStore::SetFloat("settings.effectsVolume", effectsVolume);
    SettingsStore::SetFloat("settings.musicVolume", musicVolume);
    SettingsStore::SetBool("settings.fullscreen", fullscreen);
    // Keys are stored as the numbers of KeyCode, so renumbering that enum would change the
    // bindings players have saved.
    SettingsStore::SetInt("settings.key.up", int(keys.up));
    SettingsStore::SetInt("settings.key.down", int(keys.down));
    SettingsStore::SetInt("settings.key.left", int(keys.left));
    SettingsStore::SetInt("settings.key.right", int(keys.right));
    SettingsStore::SetInt("settings.key.attack", int(keys.attack));
    SettingsStore::SetBool("settings.joystickRight", joystickRight);
    SettingsStore::Save();
}

void GameSettings::Apply() const {
    engine::audio::AudioMixerGroup::Get("Effects")->volume = effectsVolume;
    engine::audio::AudioMixerGroup::Get("Music")->volume = musicVolume;
    engine::KeyBindings::Current() = keys;
    if (!engine::Application::isHeadless()) engine::Application::SetFullScreen(fullscreen);
    // Reaches only the objects of the current World, so a newly loaded scene needs this step
    // again.
    ApplyJoystickSide(joystickRight);
}

GameSettings& GameSettings::Current() {
    // Per World: a test's new World reads its own store.
    static GameSettings settings;
    static uint64_t world = 0;
    // A new generation replaces the settings with the stored ones, dropping changes that were not
    // saved. Loading does not apply them.
    if (world != engine::World::generation()) {
        world = engine::World::generation();
        settings = Load();
    }
    return settings;
}

void GameSettings::ApplyJoystickSide(bool right) {
    engine::World* w = engine::World::currentOrNull();
    if (!w) return;
    for (auto* stick : w->FindObjectsOfType<engine::ui::OnScreenJoystick>(true))
        if (stick->joystickName == InputManager::defaultControlAxis)
            Side(stick->GetComponent<engine::ui::RectTransform>(), right);
    // The action button takes the side opposite the joystick, so the two never share one.
    for (auto* input : w->FindObjectsOfType<InputManager>(true))
        if (input->actionBtn) Side(input->actionBtn->GetComponent<engine::ui::RectTransform>(), !right);
}
