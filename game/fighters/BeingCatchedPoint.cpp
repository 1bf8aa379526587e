#include "game/fighters/BeingCatchedPoint.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(BeingCatchedPoint)
