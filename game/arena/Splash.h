#pragma once
// The splash where a body lands on a surface: one burst of billboard particles when it starts.
// Water throws up drops and a low ring of spray and spreads a ripple (a flip-book of rings on the
// surface); metal throws hot sparks and a puff of grey dust around an orange flash ring.
// The object stays until whoever made it removes it (the surfaces do after 2 s).
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
struct ParticleBurst;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine
namespace Vesk {
class SpriteAnimation;
}

class Splash : public engine::Behaviour {
    ENGINE_COMPONENT(Splash)
public:
    enum class Look { Water = 0, Metal = 1 };
    Look look = Look::Water;
    engine::Ref<engine::ParticleSystem> drops;  ///< blended particles: drops, spray, dust
    engine::Ref<engine::ParticleSystem> sparks; ///< additive particles: sparks
    engine::Ref<Vesk::SpriteAnimation> ripple;  ///< the ring spreading on the surface

    void Start() override;
    /// The bursts a look fires: into `drops` (first) and `sparks` (second; empty for water).
    static std::vector<engine::ParticleBurst> DropBursts(Look look);
    static std::vector<engine::ParticleBurst> SparkBursts(Look look);

    template <class V>
    void Fields(V& v) {
        v("look", look);
        v("drops", drops);
        v("sparks", sparks);
        v("ripple", ripple);
    }
};
