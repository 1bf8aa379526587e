// Heap allocations in a steady-state match frame: every operator new of this program is counted,
// and BM_FrameAllocations reports the count per frame of a ten-fighter match on the first arena
// (the game as it plays headless: physics, brains, bot, animation, HUD, events; no rendering).
#include "BenchMatch.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/Registration.h"
#include "game/control/PlayerBot.h"
#include "game/match/UI.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

void BM_FrameAllocations(benchmark::State& state) {
    constexpr float kFrame = 1.f / 30;
    constexpr int kWarmup = 300; // ten seconds: everyone has joined, walked and fought
    constexpr int kCounted = 300;
    double perFrame = 0;
    long worst = 0, allocating = 0;
    int counted = 0;
    for (auto _ : state) {
        World world;
        Physics::ResetSettings();
        RegisterAllComponents();
        Random::InitState(3);
        if (!bench::EnterMatchScene("Game_0")) {
            state.SkipWithError("Game_0 did not load or its fight did not start");
            return;
        }
        for (int f = 0; f < kWarmup; ++f)
            world.Frame(kFrame);
        long total = 0;
        int frames = 0;
        for (; frames < kCounted && !(UI::instance && UI::instance->isFinished()); ++frames) {
            const long before = allocations.load(std::memory_order_relaxed);
            world.Frame(kFrame);
            const long n = allocations.load(std::memory_order_relaxed) - before;
            total += n;
            worst = std::max(worst, n);
            allocating += n > 0;
        }
        perFrame = frames ? static_cast<double>(total) / frames : 0;
        counted = frames;
    }
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    std::printf("allocs_per_frame=%.2f worst_frame=%ld frames_allocating=%ld of %d\n", perFrame, worst,
                allocating, counted);
    std::fflush(stdout);
}

BENCHMARK(BM_FrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
