#pragma once
// Marker component: marks a right hand; nothing looks it up.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class RightHand : public engine::Behaviour {
    ENGINE_COMPONENT(RightHand)
};
