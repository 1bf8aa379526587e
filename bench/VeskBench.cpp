// Cost of the library's hot helpers: delayed calls (every delay in a match goes through them)
// and debug shape requests (fighters and enemies make some every physics step).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "vesk/core/Delegate.h"
#include "vesk/core/String.h"
#include "vesk/debug/GizmosSimulator.h"

#include <benchmark/benchmark.h>

namespace {

class BenchHost : public engine::Behaviour {
    ENGINE_COMPONENT(BenchHost)
};
ENGINE_DEFINE_COMPONENT(BenchHost)

// Schedules `n` real-time calls of 0.05 s and runs 60 Hz frames until all have fired.
void BM_DelegateScheduleAndFire(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    auto* host = engine::Object::Create("host")->AddComponent<BenchHost>();
    long fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            Vesk::Delegate::Schedule(*host, 0.05f, [&fired] { ++fired; });
        world.RunFrames(4, 1.f / 60.f);
    }
    if (fired != static_cast<long>(state.iterations()) * n) state.SkipWithError("calls lost");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelegateScheduleAndFire)->Arg(10)->Arg(100)->Arg(1000);

void BM_GizmosRequest(benchmark::State& state) {
    engine::World world;
    auto* g = engine::Object::Create("gizmos")->AddComponent<Vesk::GizmosSimulator>();
    const engine::Color red = engine::Color::Red();
    for (auto _ : state) {
        g->DrawRay({0, 1, 0}, {0, -1.2f, 0}, red, 0.02f);
        g->DrawWireSphere({0, 1, 0.5f}, 0.6f, red);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_GizmosRequest);

void BM_StringColor(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Vesk::String::color("---------Audio--------- Initialized", engine::Color::Blue()));
}
BENCHMARK(BM_StringColor);

} // namespace
