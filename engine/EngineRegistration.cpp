#include "engine/EngineRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/nav/NavAgent.h"

namespace engine {

void RegisterEngineComponents() {
    // Each engine folder adds its component types here.
    RegisterComponent<Animator>();
    RegisterComponent<NavAgent>();
}

} // namespace engine
