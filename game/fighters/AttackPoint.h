#pragma once
// Marker component: marks the object whose position is the fighter's attack point (the fist).
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class AttackPoint : public engine::Behaviour {
    ENGINE_COMPONENT(AttackPoint)
};
