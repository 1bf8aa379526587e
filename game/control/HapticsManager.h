#pragma once
// The haptics manager of a scene: a light-impact pulse on the device (a controller's rumble on the
// desktop). Fighters look it up and skip the pulse when there is none.
#include "engine/core/ComponentType.h"
#include "vesk/core/ManagerSingleton.h"

class HapticsManager : public Vesk::ManagerSingleton<HapticsManager> {
    ENGINE_COMPONENT(HapticsManager)
public:
    /// One light-impact pulse.
    void LightImpact();
    /// Pulses asked for through this manager (diagnostics and tests).
    int pulses = 0;

    /// A light pulse through the manager, if one exists.
    static void PulseIfPresent() {
        if (instance) instance->LightImpact();
    }
};
