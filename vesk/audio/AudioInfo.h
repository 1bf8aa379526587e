#pragma once
// The rows and settings of the Audio asset.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>

namespace Vesk {

/// One row of the sound table: the exact name of an AudioList value and the clip it plays.
struct AudioInfo {
    std::string key;
    engine::audio::AudioClip* clip = nullptr;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("clip", clip);
    }
};

/// The settings copied onto one audio source. The mixer honours mute, loop, priority (kept),
/// volume, pitch and pan and the output group (by name); the other values are stored on the source.
struct AudioSetting {
    engine::audio::AudioClip* audioClip = nullptr;
    std::string output; ///< mixer group name; empty: straight to the master bus
    bool mute = false;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    bool playOnAwake = true;
    bool loop = false;
    std::int32_t priority = 128;
    float volume = 1.0f;
    float pitch = 1.0f;
    float stereoPan = 0.0f;
    float spatialBlend = 0.0f;
    float preverbZoneMix = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("audioClip", audioClip);
        v("output", output);
        v("mute", mute);
        v("bypassEffects", bypassEffects);
        v("bypassListenerEffects", bypassListenerEffects);
        v("bypassReverbZones", bypassReverbZones);
        v("playOnAwake", playOnAwake);
        v("loop", loop);
        v("priority", priority);
        v("volume", volume);
        v("pitch", pitch);
        v("stereoPan", stereoPan);
        v("spatialBlend", spatialBlend);
        v("preverbZoneMix", preverbZoneMix);
    }
};

/// Names the two sources; plays no part at run time.
enum class AudioCategory { SoundEffect = 0, BackgroundMusic = 1 };

} // namespace Vesk
