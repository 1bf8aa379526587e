#pragma once
// Placed in the first scene: initialises the Audio asset (its two sources and saved switches) once
// per run, and starts the background music.
#include "engine/core/ComponentType.h"
#include "vesk/core/ManagerSingleton.h"

namespace Vesk {

class AudioInitiator : public ManagerSingleton<AudioInitiator> {
    ENGINE_COMPONENT(AudioInitiator)
public:
    template <class V>
    void Fields(V&) {}

    void Awake() override;
    /// Starts the music source's clip if it has one and is not already playing.
    void Start() override;
};

} // namespace Vesk
