/*
 * Simulates particles on the CPU and turns them into quads. Bursts enter a pool through Emit; each
 * collection advances the pool by the time since the previous one, then appends camera-facing
 * quads to the frame's DrawWorld batches. A component owns its pool, while Burst uses pools kept
 * in the current World, keyed by material and blend mode and advanced by CollectShared. Pools keep
 * particles oldest first, which the cap in Emit relies on.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_DEFINE_COMPONENT(ParticleSystem)

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Two unit vectors perpendicular to `d` (unit) and to each other.
void Basis(const Vec3& d, Vec3& a, Vec3& b) {
    // Switches the reference axis when `d` is nearly vertical, since a cross product of
    // near-parallel vectors is close to zero and cannot be normalised reliably.
    const Vec3 ref = std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    a = glm::normalize(glm::cross(ref, d));
    b = glm::cross(d, a);
}

// The current World's pools for bursts fired without an emitter object.
struct SharedParticles : WorldModule {
    struct Entry {
        ParticlePool pool;
        const Material* material = nullptr;
        bool additive = false;
    };
    std::vector<Entry> entries;
    double lastTime = -1;
    // Finds or adds the pool for this pair by linear search. The reference holds only until
    // another entry is added, because the vector may move its elements.
    Entry& For(const Material* m, bool additive) {
        for (Entry& e : entries)
            if (e.material == m && e.additive == additive) return e;
        Entry& e = entries.emplace_back();
        e.material = m;
        e.additive = additive;
        return e;
    }
};

// Seconds since the previous call, from 0 to 0.1; a negative `last` means no previous call and
// gives 0. A second call at the same time also gives 0, so collecting for several views does not
// advance particles twice.
float StepSeconds(double& last) {
    const double now = Time::time();
    const float dt = last < 0 ? 0.f : float(std::max(0.0, now - last));
    last = now;
    return std::min(dt, 0.1f); // a hitch does not fling particles through the floor
}

} // namespace

// ---- the pool --------------------------------------------------------------------------

float ParticlePool::Random01() {
    // xorshift64*: cheap, and separate from the game's generator.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits and divides by 2^24, so the result is at least 0 and below 1, and
    // exact in a float.
    return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) * (1.f / 16777216.f);
}

void ParticlePool::Emit(const Vec3& at, const ParticleBurst& b, size_t maxParticles) {
    if (b.count <= 0 || maxParticles == 0) return;
    const size_t n = std::min(size_t(b.count), maxParticles);
    // With 250 particles, 20 new ones and a cap of 256, the first 14 go. As `n` is at most the
    // cap, the erase cannot run past the end.
    if (particles_.size() + n > maxParticles) // drop the oldest (they come first)
        particles_.erase(particles_.begin(),
                         particles_.begin() + std::ptrdiff_t(particles_.size() + n - maxParticles));
    const float len = glm::length(b.direction);
    // A zero direction has no length to divide by, so the spray goes straight up.
    const Vec3 dir = len > 1e-6f ? b.direction / len : Vec3(0, 1, 0);
    Vec3 u, v;
    Basis(dir, u, v);
    const float spread = std::clamp(b.spread, 0.f, 1.f);
    for (size_t i = 0; i < n; ++i) {
        // A direction in the cone around `dir` whose half-angle reaches 180° at spread 1, with
        // directions spread evenly over the cap's area.
        const float cosMax = 1.f - 2.f * spread;
        // Picks the cosine evenly between `cosMax` and 1: spread 0.5 gives cosMax 0, a hemisphere.
        // The max below keeps rounding from putting a negative under the root.
        const float c = 1.f - Random01() * (1.f - cosMax);
        const float s = std::sqrt(std::max(0.f, 1.f - c * c));
        const float phi = Random01() * 6.2831853f;
        const Vec3 d = dir * c + (u * std::cos(phi) + v * std::sin(phi)) * s;
        Particle p;
        const float speed = b.speed * (1.f + b.speedJitter * (Random01() * 2.f - 1.f));
        // Jitter above 1 can make the speed negative; clamping stops such particles flying
        // backwards. Speed 3 with jitter 0.4 gives 1.8 to 4.2.
        p.velocity = d * std::max(0.f, speed);
        p.position = at + (b.radius > 0 ? d * (b.radius * Random01()) : Vec3(0));
        p.age = 0;
        // The lower limit keeps life above zero, because Draw divides age by it.
        p.life = std::max(0.01f, b.lifetime * (1.f + b.lifetimeJitter * (Random01() * 2.f - 1.f)));
        p.size0 = b.size;
        p.size1 = b.endSize;
        p.color0 = b.color;
        p.color1 = b.endColor;
        particles_.push_back(p);
    }
}

void ParticlePool::Step(float dt, float gravity, float drag) {
    if (dt <= 0 || particles_.empty()) return;
    // Drag 1.5 over 0.1 s keeps 0.85 of the velocity. Without the clamp, a large drag times dt
    // would reverse the motion.
    const float keep = std::max(0.f, 1.f - drag * dt);
    size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        // Compacts in place: the write position never passes the one being read, and survivors
        // keep their oldest-first order.
        particles_[alive++] = p;
    }
    particles_.resize(alive);
}

void ParticlePool::Draw(const CameraView& view, const TexturePtr& texture, const Color& tint, bool additive,
                        DrawWorld& out) {
    if (particles_.empty()) return;
    const Vec3 fwd = view.forward();
    const Vec3 right = view.rotation * Vec3(1, 0, 0), up = view.rotation * Vec3(0, 1, 0);
    const size_t n = particles_.size();
    order_.resize(n);
    depth_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        order_[i] = uint32_t(i);
        // Depth is measured along the view axis, not as straight distance, so it compares directly
        // with the near plane.
        depth_[i] = glm::dot(particles_[i].position - view.position, fwd);
    }
    // Far to near, so blending over looks right within the pool (additive does not care).
    if (!additive)
        std::sort(order_.begin(), order_.end(),
                  [&](uint32_t a, uint32_t b) { return depth_[a] > depth_[b]; });
    WorldBatch& batch = out.Batch(texture, additive);
    for (uint32_t i : order_) {
        // Skips rather than stops, since additive pools are unsorted and later particles may still
        // be in front.
        if (depth_[i] < view.nearClipPlane) continue;
        const Particle& p = particles_[i];
        const float t = std::clamp(p.age / p.life, 0.f, 1.f);
        // Half the current width: from 0.18 to 0.04 at mid-life, the width is 0.11 and this is
        // 0.055.
        const float half = 0.5f * (p.size0 + (p.size1 - p.size0) * t);
        Color c = Lerp(p.color0, p.color1, t);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        if (half <= 0 || c.a <= 0.002f) continue;
        const Vec3 r = right * half, u = up * half;
        const WorldVertex q[4] = {{p.position - r - u, {0, 0}, c},
                                  {p.position + r - u, {1, 0}, c},
                                  {p.position + r + u, {1, 1}, c},
                                  {p.position - r + u, {0, 1}, c}};
        // Two triangles sharing the 0-2 diagonal; the batch takes six plain vertices per quad,
        // without indices.
        static constexpr int tri[6] = {0, 1, 2, 0, 2, 3};
        for (int k : tri)
            batch.vertices.push_back(q[k]);
    }
}

// ---- the component ---------------------------------------------------------------------

bool ParticleSystem::Active() {
    const FrameRenderer* r = FrameRenderer::Active();
    return r && !r->IsNull();
}

const TexturePtr& ParticleSystem::SoftDot() {
    // Built on the first call and shared by all later ones.
    static const TexturePtr dot = [] {
        constexpr int N = 32;
        std::vector<uint8_t> px(size_t(N) * N * 4);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float dx = (x + 0.5f) / N * 2.f - 1.f, dy = (y + 0.5f) / N * 2.f - 1.f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1.f - r, 0.f, 1.f);
                uint8_t* p = &px[(size_t(y) * N + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                // The colour stays white so tints come through unchanged, and only alpha shapes
                // the dot: halfway out, a is 0.5 and alpha becomes 128.
                p[3] = uint8_t(std::lround(255.f * a * a * (3.f - 2.f * a))); // smooth edge
            }
        TexturePtr t = Texture::Create(N, N, std::move(px));
        t->name = "ParticleSoftDot";
        return t;
    }();
    return dot;
}

void ParticleSystem::Emit() {
    Emit(transform().position(), burst);
}

void ParticleSystem::Emit(int count) {
    ParticleBurst b = burst;
    b.count = count;
    Emit(transform().position(), b);
}

void ParticleSystem::Emit(const Vec3& at, const ParticleBurst& b) {
    if (!Active()) return;
    // A negative cap becomes 0, which makes the pool ignore the burst, instead of wrapping to a
    // huge size_t.
    pool_.Emit(at, b, size_t(std::max(0, maxParticles)));
}

void ParticleSystem::Burst(const Vec3& at, const ParticleBurst& b, const Material* material, bool additive) {
    if (!Active() || !World::currentOrNull()) return;
    World::current().module<SharedParticles>().For(material, additive).pool.Emit(at, b, 2048);
}

void ParticleSystem::CollectShared(const CameraView* view) {
    World* w = World::currentOrNull();
    SharedParticles* shared = w ? w->findModule<SharedParticles>() : nullptr;
    if (!shared) return;
    const float dt = StepSeconds(shared->lastTime);
    for (auto& e : shared->entries) {
        e.pool.Step(dt, 9.81f, 1.5f);
        // Without a view the pools still age and move; they are just not drawn.
        if (!view) continue;
        const Material* m = e.material;
        const TexturePtr& tex = m && m->mainTexture ? m->mainTexture : SoftDot();
        e.pool.Draw(*view, tex, m ? m->color : Color::White(), e.additive, DrawWorld::Frame());
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Forgets the old clock so the time spent disabled is not counted as a step.
    lastTime_ = -1;
    if (emitOnEnable) Emit();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    pool_.Clear();
}

void ParticleSystem::Collect(RenderList&, const CameraView* view) {
    // Read before the empty check so the clock stays current while nothing is alive; otherwise a
    // new burst's first step would include the idle time, up to 0.1 s.
    const float dt = StepSeconds(lastTime_);
    if (pool_.size() == 0) return;
    pool_.Step(dt, gravity, drag);
    if (!view) return;
    const Material* m = sharedMaterial;
    const TexturePtr& tex = m && m->mainTexture ? m->mainTexture : SoftDot();
    pool_.Draw(*view, tex, m ? m->color : Color::White(), additive, DrawWorld::Frame());
}

} // namespace engine
