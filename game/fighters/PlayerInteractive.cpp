#include "game/fighters/PlayerInteractive.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(PlayerInteractive)
