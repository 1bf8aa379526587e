#pragma once
// Marker component: marks the crown object that the leading fighter shows.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

class Crown : public engine::Behaviour {
    ENGINE_COMPONENT(Crown)
};
