#include "game/Registration.h"

#include "engine/core/ComponentType.h"
#include "game/control/CameraController.h"
#include "game/control/Player.h"
#include "game/fighters/Interactive.h"
#include "game/fighters/PlayerInteractive.h"
#include "game/match/GameManager.h"
#include "game/match/UI.h"

void RegisterAllComponents() {
    using engine::RegisterComponent;
    RegisterComponent<GameManager>();
    RegisterComponent<UI>();
    RegisterComponent<Interactive>();
    RegisterComponent<PlayerInteractive>();
    RegisterComponent<Player>();
    RegisterComponent<CameraController>();
}
