#pragma once
// The match camera: follows the player's hips; plays the victory shot.
#include "engine/core/ComponentType.h"
#include "vesk/core/Singleton.h"

class CameraController : public Vesk::Singleton<CameraController> {
    ENGINE_COMPONENT(CameraController)
public:
    /// Starts the victory shot.
    void Victory();
    /// How many times the victory shot was started (read by the match tests).
    int victoryShots = 0;
};
