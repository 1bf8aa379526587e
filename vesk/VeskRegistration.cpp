/*
 * Makes the library's concrete components known to the engine's type registry, in one call that
 * covers the animation, debug, pool and UI folders.
 */
#include "vesk/VeskRegistration.h"

#include "engine/core/ComponentType.h"
#include "vesk/animation/SimpleAnimation.h"
#include "vesk/debug/GizmosSimulator.h"
#include "vesk/pool/PoolEvent.h"
#include "vesk/pool/PoolManager.h"
#include "vesk/ui/Button.h"
#include "vesk/ui/Health.h"
#include "vesk/ui/HealthManager.h"

namespace Vesk {

void RegisterVeskComponents() {
    // Each vesk folder adds its component types here.
    engine::RegisterComponent<GizmosSimulator>();
    engine::RegisterComponent<Health>();
    engine::RegisterComponent<HealthManager>();
    engine::RegisterComponent<PoolEvent>();
    engine::RegisterComponent<PoolManager>();
    // Their base, SimpleAnimation, is absent because its pure virtual OnFrameChange means it
    // cannot be instantiated.
    engine::RegisterComponent<ImageAnimation>();
    engine::RegisterComponent<SpriteAnimation>();
    engine::RegisterComponent<TrailAnimation>();
    engine::RegisterComponent<UI::Button>();
}

} // namespace Vesk
