/*
 * Supplies the component definition for Crown, which adds no behaviour itself.
 */
#include "game/fighters/Crown.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(Crown)
