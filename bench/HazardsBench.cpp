// What the arena hazards and the splash particles add to a frame.
//
// BM_PropFrame: a rolling prop's per-frame work (give the agent its destination, the strike test on
// the fighters' layer, the reach test) in a loaded match with ten fighters, against a floor doing
// only the strike test's bare overlap query at the same place.
// BM_SplashParticles: moving and drawing the particles of `splashes` water splashes live at once
// (each a burst of drops and spray), against a floor that integrates the same particles and writes
// their camera-facing corners into a plain array.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchMatch.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/Registration.h"
#include "game/arena/MapProps.h"
#include "game/arena/ObjectSpawner.h"
#include "game/arena/Splash.h"
#include "game/match/MatchRunner.h"

namespace {

using engine::Vec3;

double Us(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_PropFrame(benchmark::State& state) {
    bench::UseScratchSaves();
    double propUs = 0, floorUs = 0;
    for (auto _ : state) {
        engine::World world;
        engine::Physics::ResetSettings();
        RegisterAllComponents();
        engine::Random::InitState(7);
        if (!engine::SceneManager::LoadSceneNow("Game_0") || !MatchRunner::EnterMatch()) {
            state.SkipWithError("Game_0 did not start");
            return;
        }
        world.RunFrames(120, 1.f / 30); // the prop's start delay, everyone walking
        auto props = world.FindObjectsOfType<MapProps>();
        if (props.empty()) {
            state.SkipWithError("no prop in Game_0");
            return;
        }
        MapProps* prop = props.front();
        const float r = prop->sphereCollider ? prop->sphereCollider->radius() *
                                                   glm::length(prop->transform().localScale()) * 0.8f
                                             : 0.7f;
        std::vector<engine::Collider*> found;
        constexpr int kCalls = 20000;
        // Alternate the two in blocks so that both see the same caches.
        for (int block = 0; block < 10; ++block) {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kCalls / 10; ++i)
                prop->Update();
            auto t1 = std::chrono::steady_clock::now();
            for (int i = 0; i < kCalls / 10; ++i)
                engine::Physics::OverlapSphereNonAlloc(prop->transform().position(), r, found,
                                                       MapProps::strikeLayers);
            auto t2 = std::chrono::steady_clock::now();
            propUs += Us(t1 - t0);
            floorUs += Us(t2 - t1);
            benchmark::DoNotOptimize(found.data());
        }
        propUs /= kCalls;
        floorUs /= kCalls;
        state.SetIterationTime(propUs / 1e6);
    }
    state.counters["prop_us"] = propUs;
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = propUs / floorUs;
    std::printf("prop frame: prop_us=%.3f floor_us=%.3f ratio=%.2f\n", propUs, floorUs, propUs / floorUs);
    std::fflush(stdout);
}
BENCHMARK(BM_PropFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct FloorParticle {
    Vec3 p, v;
    float age, life, size;
};

void BM_SplashParticles(benchmark::State& state) {
    const int splashes = static_cast<int>(state.range(0));
    engine::CameraView view;
    view.position = {0, 12, -12};
    view.rotation = engine::math::Euler(45, 0, 0);
    const float dt = 1.f / 30;
    double gameUs = 0, floorUs = 0;
    long particles = 0;
    const std::vector<engine::ParticleBurst> bursts = Splash::DropBursts(Splash::Look::Water);
    int perSplash = 0; // particles one splash fires
    for (const auto& b : bursts)
        perSplash += b.count;
    for (auto _ : state) {
        engine::World world;
        engine::ParticlePool pool;
        engine::DrawWorld out;
        std::vector<FloorParticle> bare;
        std::vector<Vec3> corners;
        // Fire the splashes a frame apart, as fighters land one after another.
        constexpr int kFrames = 24; // 0.8 s: the drops' whole life
        for (int f = 0; f < kFrames; ++f) {
            if (f < splashes) {
                const Vec3 at(float(f % 5), 0, float(f / 5));
                for (const auto& b : bursts)
                    pool.Emit(at, b, 4096);
                for (int k = 0; k < perSplash; ++k)
                    bare.push_back({at, Vec3(0.1f * float(k % 7), 3.f, 0.1f * float(k % 5)), 0, 0.8f, 0.2f});
            }
            particles += long(pool.size());
            auto t0 = std::chrono::steady_clock::now();
            pool.Step(dt, 9.81f, 1.2f);
            out.Clear();
            pool.Draw(view, engine::ParticleSystem::SoftDot(), engine::Color::White(), false, out);
            auto t1 = std::chrono::steady_clock::now();
            // The floor: integrate, retire, and write four camera-facing corners per particle.
            const Vec3 right = view.rotation * Vec3(1, 0, 0), up = view.rotation * Vec3(0, 1, 0);
            corners.clear();
            for (size_t i = 0; i < bare.size();) {
                FloorParticle& q = bare[i];
                q.age += dt;
                if (q.age >= q.life) {
                    q = bare.back();
                    bare.pop_back();
                    continue;
                }
                q.v *= 1.f - 1.2f * dt;
                q.v.y -= 9.81f * dt;
                q.p += q.v * dt;
                const Vec3 r = right * q.size, u = up * q.size;
                corners.push_back(q.p - r - u);
                corners.push_back(q.p + r - u);
                corners.push_back(q.p + r + u);
                corners.push_back(q.p - r + u);
                ++i;
            }
            auto t2 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(corners.data());
            gameUs += Us(t1 - t0);
            floorUs += Us(t2 - t1);
        }
        gameUs /= kFrames;
        floorUs /= kFrames;
        state.SetIterationTime(gameUs / 1e6);
    }
    const double perFrameParticles = double(particles) / 24.0 / double(state.iterations());
    state.counters["game_us"] = gameUs;
    state.counters["floor_us"] = floorUs;
    state.counters["particles"] = perFrameParticles;
    std::printf("splashes=%d fired_each=%d live_particles=%.0f game_us=%.2f floor_us=%.2f ratio=%.2f\n",
                splashes, perSplash, perFrameParticles, gameUs, floorUs, gameUs / floorUs);
    std::fflush(stdout);
}
BENCHMARK(BM_SplashParticles)
    ->ArgName("splashes")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
