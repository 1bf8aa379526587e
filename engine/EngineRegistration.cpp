#include "engine/EngineRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"

namespace engine {

void RegisterEngineComponents() {
    // Each engine folder adds its component types here.
    RegisterComponent<Animator>();
}

} // namespace engine
