#pragma once
// The splash where a body lands on a surface: one burst of billboard particles when it starts.
// Water throws up drops and a low ring of spray; metal throws hot sparks and a puff of grey dust.
// The object stays until whoever made it removes it (the surfaces do after 2 s).
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

class Splash : public engine::Behaviour {
    ENGINE_COMPONENT(Splash)
public:
    enum class Look { Water = 0, Metal = 1 };
    Look look = Look::Water;
    engine::Ref<engine::ParticleSystem> drops;  ///< blended particles: drops, spray, dust
    engine::Ref<engine::ParticleSystem> sparks; ///< additive particles: sparks

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("look", look);
        v("drops", drops);
        v("sparks", sparks);
    }
};
