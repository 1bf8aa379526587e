#pragma once
// Billboard particles: short-lived camera-facing quads with a velocity, gravity, drag, and a
// colour and size that run from their start to their end values over each particle's life.
//
// A ParticleSystem component holds the particles it emitted (in world space, so they stay where
// they were emitted when the object moves) and a default burst: Emit() fires it at the object,
// Emit(at, burst) fires any burst anywhere. Game code that has no emitter object of its own uses
// ParticleSystem::Burst(at, burst, material), which keeps one shared pool per material.
//
// Every frame's particles are appended to DrawWorld's particle batches, one per texture and
// blend mode, and the GL back end draws each batch with a single call after the transparent
// scene. Without a drawing renderer (headless runs, the null back end) emitting does nothing and
// there is nothing to simulate, so particles cost a headless match nothing and never touch the
// game's random numbers (they have a generator of their own).
#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

struct CameraView;
class DrawWorld;

/// One burst: how many particles, which way they fly and how they look over their life.
struct ParticleBurst {
    int count = 12;
    Vec3 direction{0, 1, 0};     // the centre of the spray (need not be normalised)
    float spread = 0.5f;         // 0: all along `direction`; 1: every way (a full sphere)
    float speed = 3;             // metres per second along the spray
    float speedJitter = 0.4f;    // each particle's speed varies by up to this fraction
    float lifetime = 0.6f;       // seconds
    float lifetimeJitter = 0.3f; // fraction
    float size = 0.18f;          // quad width in metres at birth
    float endSize = 0.04f;       // ... and at death
    float radius = 0;            // particles start up to this far from the emission point
    Color color = Color::White();
    Color endColor = Color(1, 1, 1, 0); // the colour at death (alpha 0 fades out)

    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("direction", direction);
        v("spread", spread);
        v("speed", speed);
        v("speedJitter", speedJitter);
        v("lifetime", lifetime);
        v("lifetimeJitter", lifetimeJitter);
        v("size", size);
        v("endSize", endSize);
        v("radius", radius);
        v("color", color);
        v("endColor", endColor);
    }
};

/// The particles of one emitter and their motion; plain data, no renderer needed.
class ParticlePool {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age, life;
        float size0, size1;
        Color color0, color1;
    };

    /// Adds `b.count` particles at `at` (the oldest are dropped beyond `maxParticles`).
    void Emit(const Vec3& at, const ParticleBurst& b, size_t maxParticles);
    /// Moves the particles by `dt` seconds under `gravity` (m/s², along -Y) and `drag` (1/s),
    /// and removes the ones whose life is over.
    void Step(float dt, float gravity, float drag);
    /// Appends the live particles as camera-facing quads, far to near, to `out`'s batch for
    /// `texture`, tinted by `tint`.
    void Draw(const CameraView& view, const TexturePtr& texture, const Color& tint, bool additive,
              DrawWorld& out);

    const std::vector<Particle>& particles() const { return particles_; }
    size_t size() const { return particles_.size(); }
    void Clear() { particles_.clear(); }

private:
    float Random01(); // the pool's own generator: the game's draws stay as they are
    std::vector<Particle> particles_;
    std::vector<uint32_t> order_;
    std::vector<float> depth_;
    uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

class ParticleSystem : public Renderer {
    ENGINE_COMPONENT(ParticleSystem)
public:
    ParticleBurst burst;       // what Emit() fires
    float gravity = 9.81f;     // m/s² downwards; 0 for floating sparkles
    float drag = 1.5f;         // 1/s: velocity lost per second, as a fraction
    int maxParticles = 256;    // the oldest are dropped beyond this
    bool additive = false;     // blend by adding light (sparks) instead of over (dust)
    bool emitOnEnable = false; // fire `burst` whenever the object becomes active

    template <class V>
    void Fields(V& v) {
        v("burst", burst);
        v("gravity", gravity);
        v("drag", drag);
        v("maxParticles", maxParticles);
        v("additive", additive);
        v("emitOnEnable", emitOnEnable);
        v("material", sharedMaterial);
    }

    /// Fires `burst` at the object's position.
    void Emit();
    /// Fires `burst` with another count at the object's position.
    void Emit(int count);
    /// Fires `b` at `at` (world space).
    void Emit(const Vec3& at, const ParticleBurst& b);
    /// Removes every particle.
    void Clear() { pool_.Clear(); }
    size_t particleCount() const { return pool_.size(); }

    /// Fires `b` at `at` into the current World's shared pool for `material` (null: the default
    /// soft dot), for effects with no emitter object of their own.
    static void Burst(const Vec3& at, const ParticleBurst& b, const Material* material = nullptr,
                      bool additive = false);
    /// Moves and draws the shared pools (the render system calls this while collecting).
    static void CollectShared(const CameraView* view);
    /// False when nothing draws the frames (headless): emitting is skipped.
    static bool Active();
    /// The default particle texture: a soft round dot.
    static const TexturePtr& SoftDot();

    void OnEnable() override;
    void OnDisable() override;
    void Collect(RenderList& list, const CameraView* view) override;

private:
    ParticlePool pool_;
    double lastTime_ = -1;
};

} // namespace engine
