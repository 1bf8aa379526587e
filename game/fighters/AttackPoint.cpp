#include "game/fighters/AttackPoint.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(AttackPoint)
