#include "vesk/VeskRegistration.h"

#include "engine/core/ComponentType.h"
#include "vesk/debug/GizmosSimulator.h"

namespace Vesk {

void RegisterVeskComponents() {
    // Each vesk folder adds its component types here.
    engine::RegisterComponent<GizmosSimulator>();
}

} // namespace Vesk
