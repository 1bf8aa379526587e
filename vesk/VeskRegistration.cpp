#include "vesk/VeskRegistration.h"

#include "engine/core/ComponentType.h"
#include "vesk/audio/AudioInitiator.h"
#include "vesk/debug/GizmosSimulator.h"
#include "vesk/ui/Health.h"
#include "vesk/ui/HealthManager.h"

namespace Vesk {

void RegisterVeskComponents() {
    // Each vesk folder adds its component types here.
    engine::RegisterComponent<AudioInitiator>();
    engine::RegisterComponent<GizmosSimulator>();
    engine::RegisterComponent<Health>();
    engine::RegisterComponent<HealthManager>();
}

} // namespace Vesk
