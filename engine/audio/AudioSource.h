#pragma once
// Plays clips into the mixer: one main clip (play, stop, loop) and any number of overlapping
// one-shots. Volume, pitch, pan, mute and the output group apply to all its sounds, live; a muted
// source keeps playing silently. With `playOnAwake` it starts its clip whenever it becomes enabled.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

namespace engine::audio {

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioClip* clip = nullptr;
    AudioMixerGroupPtr output; ///< null: straight to the master bus
    bool mute = false;
    bool bypassEffects = false;         // kept for settings; no effects exist
    bool bypassListenerEffects = false; // kept for settings
    bool bypassReverbZones = false;     // kept for settings
    bool playOnAwake = true;
    bool loop = false;
    int priority = 128; // kept for settings; the mixer drops its oldest voice when full
    float volume = 1.f;
    float pitch = 1.f;
    float panStereo = 0.f;
    float spatialBlend = 0.f;  // kept for settings; all sound is 2D
    float reverbZoneMix = 1.f; // kept for settings

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("mute", mute);
        v("bypassEffects", bypassEffects);
        v("bypassListenerEffects", bypassListenerEffects);
        v("bypassReverbZones", bypassReverbZones);
        v("playOnAwake", playOnAwake);
        v("loop", loop);
        v("priority", priority);
        v("volume", volume);
        v("pitch", pitch);
        v("panStereo", panStereo);
        v("spatialBlend", spatialBlend);
        v("reverbZoneMix", reverbZoneMix);
    }

    AudioSource() = default;
    ~AudioSource() override;

    void Play();
    void Stop();
    /// Plays `oneShot` once over whatever this source is playing, at `volumeScale` of its volume
    /// and `pitchScale` of its pitch.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.f, float pitchScale = 1.f);
    bool isPlaying() const;
    /// Seconds into the main clip, 0 when not playing.
    float time() const;

    /// Pushes the current settings to the mixer (done before each play and after every frame's updates).
    void Sync();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Sync(); }

private:
    AudioMixer::Channel Channel();
    AudioMixer::Channel channel = 0;
    AudioMixer::Voice main = 0;
};

/// Registers the audio component types and the clip asset look-up; synthesises the stock clips.
void RegisterAudio();

} // namespace engine::audio
