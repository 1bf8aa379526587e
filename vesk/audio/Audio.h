#pragma once
// Plays the game's sound effects by identifier: the synthesized clip of the identifier's name, as a
// one-shot on one effect source that lives for the whole run.
#include "engine/core/Event.h"
#include "vesk/audio/AudioList.h"

namespace engine::audio {
class AudioSource;
}

namespace Vesk {

class Audio {
public:
    /// Plays the sound once, over any sound still playing. An identifier without a clip is silent.
    static void Play(AudioList key);
    /// The same with a variation: take n > 0 plays the clip named "<name>_<n>" when there is one,
    /// else the plain clip (so take 1 is the plain clip), at `pitch` times the source's pitch.
    static void Play(AudioList key, int take, float pitch);
    /// The effect source, made on first use on the object "SOUND EFFECT", which survives scene loads.
    /// Null when no world is running.
    static engine::audio::AudioSource* soundEffect();
    /// Raised with every Play (what was asked for; the mixer may be muted).
    static engine::Event<AudioList>& onPlayed();
};

} // namespace Vesk
