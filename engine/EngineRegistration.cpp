#include "engine/EngineRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentType.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
    // Each engine folder adds its component types here.
    RegisterComponent<Animator>();
    RegisterComponent<NavAgent>();
    RegisterComponent<NavMeshSurface>();
    ui::RegisterUiComponents();
    audio::RegisterAudio(); // also synthesises the stock sound clips
}

} // namespace engine
