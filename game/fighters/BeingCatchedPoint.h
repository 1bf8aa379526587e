#pragma once
// Marker component: marks where a caught fighter would be held; nothing looks it up.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class BeingCatchedPoint : public engine::Behaviour {
    ENGINE_COMPONENT(BeingCatchedPoint)
};
