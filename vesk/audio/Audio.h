#pragma once
// Plays the game's sound effects by identifier.
#include "engine/core/Event.h"
#include "vesk/audio/AudioList.h"

namespace Vesk {

class Audio {
public:
    /// Plays the sound once.
    static void Play(AudioList key);
    /// Raised with every Play (what was asked for; the mixer may be muted).
    static engine::Event<AudioList>& onPlayed();
};

} // namespace Vesk
