#pragma once
// On every pooled object made at start: tells the PoolManager when the object goes into use
// (becomes active) and when it comes back (becomes inactive).
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"

namespace Vesk {

class PoolEvent : public engine::Behaviour {
    ENGINE_COMPONENT(PoolEvent)
public:
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V&) {}
};

} // namespace Vesk
