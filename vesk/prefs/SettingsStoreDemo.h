#pragma once
// A sample component of the preference store; its start handler does nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

namespace Vesk {

class SettingsStoreDemo : public engine::Behaviour {
    ENGINE_COMPONENT(SettingsStoreDemo)
public:
    void Start() override {}
};

} // namespace Vesk
