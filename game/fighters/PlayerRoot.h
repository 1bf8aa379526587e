#pragma once
// Marker component: marks a player's root; nothing looks it up.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class PlayerRoot : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerRoot)
};
