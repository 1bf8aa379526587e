/*
 * Keeps a Sky listed while it is enabled; removal is skipped when no World is current.
 */
#include "engine/render/Sky.h"

#include "engine/core/Reflection.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Sky)

void Sky::OnEnable() {
    RenderSystem::Get().Add(this);
}
void Sky::OnDisable() {
    if (World::currentOrNull()) RenderSystem::Get().Remove(this);
}

} // namespace engine
