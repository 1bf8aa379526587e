#include "game/control/Player.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(Player)
