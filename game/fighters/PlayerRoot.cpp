/*
 * Defines the PlayerRoot component type, which has no behaviour of its own.
 */
#include "game/fighters/PlayerRoot.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(PlayerRoot)
