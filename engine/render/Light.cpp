/*
 * Registers the light with RenderSystem while enabled; removal is skipped once no World exists.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflection.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Light)

void Light::OnEnable() {
    RenderSystem::Get().Add(this);
}
void Light::OnDisable() {
    if (World::currentOrNull()) RenderSystem::Get().Remove(this);
}

} // namespace engine
