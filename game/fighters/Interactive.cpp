#include "game/fighters/Interactive.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT(Interactive)
