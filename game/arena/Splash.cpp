#include "game/arena/Splash.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "vesk/animation/SimpleAnimation.h"

ENGINE_DEFINE_COMPONENT(Splash)

using engine::Color;
using engine::ParticleBurst;
using engine::Vec3;

namespace {

ParticleBurst Burst(int count, Vec3 direction, float spread, float speed, float lifetime, float size,
                    float endSize, Color color, Color endColor, float radius = 0.1f) {
    ParticleBurst b;
    b.count = count;
    b.direction = direction;
    b.spread = spread;
    b.speed = speed;
    b.lifetime = lifetime;
    b.size = size;
    b.endSize = endSize;
    b.color = color;
    b.endColor = endColor;
    b.radius = radius;
    return b;
}

// Water: a column of drops thrown up that fall back, and white spray spreading low and fading.
const ParticleBurst kWaterDrops = Burst(48, {0, 1, 0}, 0.35f, 5.0f, 0.85f, 0.24f, 0.1f,
                                        Color(0.92f, 0.97f, 1, 1), Color(0.45f, 0.72f, 1, 0.2f));
const ParticleBurst kWaterSpray = Burst(28, {0, 0.25f, 0}, 0.95f, 2.4f, 0.75f, 0.45f, 0.9f,
                                        Color(1, 1, 1, 0.85f), Color(0.8f, 0.92f, 1, 0), 0.3f);
// Metal: quick hot sparks in every upward direction, and a slow grey puff.
const ParticleBurst kMetalSparks = Burst(40, {0, 1, 0}, 0.8f, 5.5f, 0.45f, 0.09f, 0.02f,
                                         Color(1, 0.85f, 0.35f, 1), Color(1, 0.3f, 0.05f, 0));
const ParticleBurst kMetalDust = Burst(14, {0, 1, 0}, 0.7f, 0.9f, 0.9f, 0.28f, 0.6f,
                                       Color(0.6f, 0.6f, 0.62f, 0.55f), Color(0.5f, 0.5f, 0.52f, 0), 0.2f);

} // namespace

std::vector<ParticleBurst> Splash::DropBursts(Look look) {
    if (look == Look::Metal) return {kMetalDust};
    return {kWaterDrops, kWaterSpray};
}

std::vector<ParticleBurst> Splash::SparkBursts(Look look) {
    if (look == Look::Metal) return {kMetalSparks};
    return {};
}

void Splash::Start() {
    const Vec3 at = transform().position();
    if (ripple) {
        // The same rings: pale blue on water, a hot flash on metal.
        if (auto* r = ripple->GetComponent<engine::SpriteRenderer>())
            r->color = look == Look::Metal ? Color(1, 0.62f, 0.2f, 1) : Color(0.85f, 0.95f, 1, 1);
        ripple->Restart();
        ripple->OnFrameChange(); // the first ring at once
    }
    if (drops)
        for (const ParticleBurst& b : DropBursts(look))
            drops->Emit(at, b);
    if (sparks)
        for (const ParticleBurst& b : SparkBursts(look))
            sparks->Emit(at, b);
}
