#include "game/control/CameraController.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(CameraController)

void CameraController::Victory() {
    ++victoryShots;
}
