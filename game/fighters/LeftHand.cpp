/*
 * Defines the LeftHand component type, which has no behaviour of its own.
 */
#include "game/fighters/LeftHand.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(LeftHand)
