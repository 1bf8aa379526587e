#pragma once
// The game's sound: a configuration asset (assets/resources/Audio.json) with the table of effects
// and the settings of the two sources that live for the whole run, "SOUND EFFECT" and
// "BACKGROUND MUSIC", and the saved sound and music switches (AudioData).
#include "engine/core/Event.h"
#include "vesk/audio/AudioInfo.h"
#include "vesk/audio/AudioList.h"
#include "vesk/core/ScriptableSingleton.h"

#include <vector>

namespace engine::audio {
class AudioSource;
}

namespace Vesk {

class Audio : public ScriptableSingleton<Audio> {
    ENGINE_ASSET(Audio)
public:
    static constexpr const char* defaultResourcePath = "Assets/Vesk/Audio/Resources/";

    std::vector<AudioInfo> audioList;
    AudioSetting soundSetting;
    AudioSetting musicSetting;

    template <class V>
    void Fields(V& v) {
        v("audioList", audioList);
        v("soundSetting", soundSetting);
        v("musicSetting", musicSetting);
    }

    /// Plays the sound of the first row whose key is the identifier's name (exact case) once, as a
    /// one-shot on the effect source; no row: silent. Called before initialisation, it initialises.
    static void Play(AudioList key);
    /// The same with a variation: take n > 0 plays the first row keyed "<name>_<n>" when there is
    /// one, else the plain row (so take 1 is the plain clip), at `pitch` times the source's pitch.
    static void Play(AudioList key, int take, float pitch);
    /// The effect and music sources; null before initialisation (and without a world).
    static engine::audio::AudioSource* soundEffect();
    static engine::audio::AudioSource* backgroundMusic();
    /// Raised with the identifier of every Play (what was asked for; the source may be muted).
    static engine::Event<AudioList>& onPlayed();
    /// Raised with the new switch by LoadSoundState / LoadMusicState (only when subscribed).
    static inline engine::Event<bool> onSoundStateChanged;
    static inline engine::Event<bool> onMusicStateChanged;

    /// Makes both sources, copies their settings, keeps them across scene loads and applies the
    /// saved switches.
    void OnInitialized() override;
    /// Copies every field of `setting` onto `source`, in declaration order.
    static void LoadSetting(engine::audio::AudioSource* source, const AudioSetting& setting);
    void LoadConfig() {}
    void LoadSoundState();
    void LoadMusicState();
    void ChangeSound(bool enabled);
    void ChangeMusic(bool enabled);
    void ChangeSound();
    void ToggleMusic();
};

} // namespace Vesk
