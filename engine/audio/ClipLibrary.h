#pragma once
// Audio clips by name for the run: synthesised effects are registered here at start-up. Asset
// look-ups of an AudioClip by name (Assets::Load, scene and config fields) are served from here.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine::audio {

class ClipLibrary {
public:
    static void Register(std::unique_ptr<AudioClip> clip); ///< replaces a clip of the same name
    static const AudioClip* Find(const std::string& name); ///< null when unknown
    static std::vector<std::string> Names();
    /// Synthesises the stock effects (Hit, Death, AttackSuccess, AttackFailed, Lose, Water, Win,
    /// ExternalHit, Score) and registers them; does nothing when they are already there.
    static void RegisterStockSounds();
};

} // namespace engine::audio
