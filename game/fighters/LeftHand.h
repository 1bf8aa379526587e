#pragma once
// Marker component: marks a left hand; nothing looks it up.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class LeftHand : public engine::Behaviour {
    ENGINE_COMPONENT(LeftHand)
};
