#include "engine/EngineRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentType.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
    // Each engine folder adds its component types here.
    RegisterComponent<Animator>();
    RegisterComponent<NavAgent>();
    RegisterComponent<NavMeshSurface>();
    RegisterPhysicsComponents();
    // Renderers and the loaders of materials, meshes and sprites: scenes name them also headless.
    RegisterRenderComponents();
    ui::RegisterUiComponents();
    audio::RegisterAudio(); // clips decoded from assets/audio
}

} // namespace engine
