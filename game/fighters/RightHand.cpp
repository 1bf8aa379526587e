/*
 * Defines the RightHand component, which adds no behaviour of its own.
 */
#include "game/fighters/RightHand.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(RightHand)
