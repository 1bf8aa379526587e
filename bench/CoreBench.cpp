// Frame loop and Instantiate costs of the engine core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Two benchmarks put this small behaviour to work in a World of their own. The frame one fills the
// world with behaviours, each also running an endless routine, and times whole frames. The other
// builds one object tree and times copies of it, destroying each copy off the clock. Both print a
// figure from their own steady_clock readings beside the library's timing.
class Ticker : public Behaviour {
    ENGINE_COMPONENT(Ticker)
public:
    int updates = 0;
    float speed = 1;
    Ref<Object> target;
    // At the default speed of 1 this adds 1 and LateUpdate takes it back, so the count ends each
    // frame where it began.
    void Update() override { updates += static_cast<int>(speed); }
    void LateUpdate() override { updates -= 1; }
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("target", target);
    }
};
ENGINE_DEFINE_COMPONENT(Ticker)

Routine Loop(int& counter) {
    // The counter is a reference kept across every suspension, so it must outlive the last
    // resumption.
    for (;;) {
        co_await NextFrame{};
        ++counter;
    }
}

// One frame of the loop with N behaviours, each with Update, LateUpdate and a routine.
void BM_FrameWithBehaviours(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    int resumed = 0;
    for (int i = 0; i < n; ++i) {
        auto* t = Object::Create("o")->AddComponent<Ticker>();
        t->StartCoroutine(Loop(resumed));
    }
    // One untimed frame first, which keeps work done only in a first frame out of the figure.
    world.Frame(1.f / 60);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Frame(1.f / 60);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    std::printf("behaviours=%d ns_per_behaviour=%.1f\n", n,
                ns / (static_cast<double>(state.iterations()) * n));
    benchmark::DoNotOptimize(resumed);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Instantiating a 40-object hierarchy holding 100 components (Refs inside to remap).
void BM_Instantiate40Objects100Components(benchmark::State& state) {
    World world;
    Object* root = Object::Create("root");
    std::vector<Object*> all{root};
    for (int i = 1; i < 40; ++i)
        all.push_back(Object::Create("n" + std::to_string(i), all[(i - 1) / 3]));
    // Spread round-robin: objects 0 to 19 get three components, the other 20 get two. Targets stay
    // inside the tree, e.g. c = 6 points at object 42 % 40 = 2.
    for (int c = 0; c < 100; ++c) {
        auto* t = all[c % 40]->AddComponent<Ticker>();
        t->target = all[(c * 7) % 40];
    }
    double us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Object* copy = Object::Instantiate(*root);
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(copy);
        // The copy goes before the next round, so the world does not grow with the iterations.
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    std::printf("instantiate objects=40 components=100 us_per_instantiate=%.1f\n", us / state.iterations());
}
BENCHMARK(BM_Instantiate40Objects100Components)->Unit(benchmark::kMicrosecond);

} // namespace
