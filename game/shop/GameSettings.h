#pragma once
// The player's settings beyond the two sound switches (which live in AudioData): effect and music
// volumes, window mode, the move and attack keys and the side of the on-screen joystick. Kept in
// the preference store (SettingsStore) under "settings.*", applied at start and after each change.
#include "engine/input/KeyBindings.h"

class GameSettings {
public:
    float effectsVolume = 1.0f; ///< 0..1, the "Effects" mixer group
    float musicVolume = 0.7f;   ///< 0..1, the "Music" mixer group
    bool fullscreen = false;
    engine::KeyBindings keys;
    bool joystickRight = false; ///< the on-screen joystick on the right, the action button on the left

    /// The stored settings (missing keys take the defaults above).
    static GameSettings Load();
    /// Writes them to the preference store and its file at once.
    void Save() const;
    /// Puts them in force: mixer volumes, key bindings, window mode, joystick side in this scene.
    void Apply() const;

    /// The settings in force for the run (loaded on first use).
    static GameSettings& Current();
    /// Moves the "Player" joysticks and the action buttons of the scene to their sides.
    static void ApplyJoystickSide(bool right);
};
