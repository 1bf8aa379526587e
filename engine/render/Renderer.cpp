/*
 * Keeps enabled renderers listed in the RenderSystem and copies a material when one asks for its
 * own.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

Material* Renderer::material() {
    // Assigning a different sharedMaterial makes the next call copy that one instead.
    if (!instance_ || sharedMaterial != instance_) {
        const Material* base = sharedMaterial ? sharedMaterial : Material::Default().get();
        instance_ = base->Instantiate();
        sharedMaterial = instance_;
    }
    return instance_;
}

void Renderer::OnEnable() {
    RenderSystem::Get().Add(this);
}
void Renderer::OnDisable() {
    if (World::currentOrNull()) RenderSystem::Get().Remove(this);
}

} // namespace engine
