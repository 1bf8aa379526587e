#include "engine/EngineRegistration.h"

#include "engine/core/ComponentType.h"

namespace engine {

void RegisterEngineComponents() {
    // Each engine folder adds its component types here.
}

} // namespace engine
