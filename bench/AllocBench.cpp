// Heap allocations in a steady-state match frame: every malloc of this program is counted (operator
// new, Bullet's and Detour's allocators and the C libraries all come through it), and
// BM_FrameAllocations reports the count per frame of ten-fighter matches on the first arena (the
// game as it plays headless: physics, brains, bot, animation, HUD, events, sound; no rendering).
//
// BRAWL_ALLOC_SCENE=NAME counts the matches of another arena instead (Square_200: a crowd).
// BRAWL_ALLOC_TRACE=1 also records a short call stack for every counted allocation and prints the
// sites that allocated most (the bench is linked with its symbols exported, so the frames read as
// demangled function names).
#include "BenchMatch.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderBackend.h"
#include "game/Registration.h"
#include "game/control/PlayerBot.h"
#include "game/fighters/Character.h"
#include "game/fighters/Interactive.h"
#include "game/match/MatchEvents.h"
#include "game/match/UI.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<long> allocations{0};

// --- allocation sites (opt-in) -------------------------------------------------------------------
// A fixed table of call stacks filled from inside operator new: it must not allocate itself.
constexpr int kTraceDepth = 14;
constexpr int kTraceSkip = 2; // Record and the allocator function that called it
constexpr std::size_t kSiteSlots = 4096;
struct Site {
    std::uint64_t hash = 0;
    long pending = 0;  // in the frame that runs now
    long count = 0;    // in the counted match frames
    long endCount = 0; // in the frames that ended a match
    bool used = false;
    int depth = 0;
    void* frames[kTraceDepth] = {};
};
Site sites[kSiteSlots];
bool tracing = false; // set while counted frames run with BRAWL_ALLOC_TRACE
__attribute__((tls_model("initial-exec"))) thread_local bool inTrace = false; // backtrace may allocate
long sitesDropped = 0;

__attribute__((noinline)) void Record() {
    if (!tracing || inTrace) return;
    inTrace = true;
    void* buf[kTraceDepth + kTraceSkip];
    const int n = backtrace(buf, kTraceDepth + kTraceSkip);
    const int depth = std::max(0, n - kTraceSkip);
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
        h = (h ^ reinterpret_cast<std::uintptr_t>(buf[kTraceSkip + i])) * 1099511628211ull;
    std::size_t slot = h % kSiteSlots;
    for (std::size_t probe = 0; probe < kSiteSlots; ++probe, slot = (slot + 1) % kSiteSlots) {
        Site& s = sites[slot];
        if (!s.used) {
            s.used = true;
            s.hash = h;
            s.depth = depth;
            std::memcpy(s.frames, buf + kTraceSkip, sizeof(void*) * depth);
        }
        if (s.hash == h) {
            ++s.pending;
            inTrace = false;
            return;
        }
    }
    ++sitesDropped;
    inTrace = false;
}

std::string Demangled(const char* line) {
    // backtrace_symbols lines read "binary(mangled+0xoff) [addr]".
    std::string text(line);
    const auto open = text.find('('), plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name) return text;
    std::string out(name);
    std::free(name);
    if (out.size() > 160) out = out.substr(0, 157) + "...";
    return out;
}

// Books the frame that just ran: to the match frames, or to the frames that ended a match.
void CommitSites(bool endFrame) {
    if (!tracing) return;
    for (Site& s : sites) {
        (endFrame ? s.endCount : s.count) += s.pending;
        s.pending = 0;
    }
}

void PrintTopSites(const char* what, long Site::*field, long frames, int top) {
    tracing = false;
    std::vector<const Site*> used;
    for (const Site& s : sites)
        if (s.*field) used.push_back(&s);
    std::sort(used.begin(), used.end(),
              [field](const Site* a, const Site* b) { return a->*field > b->*field; });
    std::printf("allocation sites in %s, %ld frames (%zu distinct stacks, %ld not recorded):\n", what, frames,
                used.size(), sitesDropped);
    for (int i = 0; i < top && i < static_cast<int>(used.size()); ++i) {
        const Site& s = *used[i];
        std::printf("#%d  %ld allocations (%.2f per frame)\n", i + 1, s.*field,
                    frames ? static_cast<double>(s.*field) / frames : 0.0);
        char** lines = backtrace_symbols(s.frames, s.depth);
        for (int f = 0; f < s.depth && lines; ++f) {
            const std::string name = Demangled(lines[f]);
            if (name.rfind("operator new", 0) == 0 || name.find("btAlignedAlloc") != std::string::npos ||
                name.find("dtAlloc") != std::string::npos)
                continue; // the allocators' own frames
            std::printf("      %s\n", name.c_str());
            if (name.rfind("engine::World::Frame", 0) == 0) break; // the bench's own frames below
        }
        std::free(lines);
    }
}

} // namespace

// The C allocator of the whole program, replaced here: every heap allocation counts, whoever makes
// it (operator new, Bullet's and Detour's allocators, the C libraries), forwarded to the heap the
// program is linked with (mimalloc defines glibc's __libc_ entry points too, so they reach it).
// AddressSanitizer replaces it itself, so a sanitized build counts nothing (the bench says so).
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);

__attribute__((noinline)) void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    return __libc_malloc(size);
}
__attribute__((noinline)) void* calloc(std::size_t n, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    return __libc_calloc(n, size);
}
__attribute__((noinline)) void* realloc(void* p, std::size_t size) {
    if (size) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        Record();
    }
    return __libc_realloc(p, size);
}
__attribute__((noinline)) void* memalign(std::size_t align, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    return memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}

// operator new and delete, replaced too: the heap the programs link (mimalloc) brings its own, which
// would take C++ allocations past the count. Here they come through the counted malloc family.
namespace {
void* NewOrThrow(std::size_t size) {
    if (void* p = malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AlignedNewOrThrow(std::size_t size, std::align_val_t align) {
    if (void* p = memalign(static_cast<std::size_t>(align), size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return NewOrThrow(size);
}
void* operator new[](std::size_t size) {
    return NewOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AlignedNewOrThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AlignedNewOrThrow(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return memalign(static_cast<std::size_t>(align), size ? size : 1);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return memalign(static_cast<std::size_t>(align), size ? size : 1);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    free(p);
}
#endif

namespace {

using namespace engine;

// Whether a fighter's ragdoll is in the game's physics world (knocked down or dead and falling).
bool RagdollIn(const Interactive* f) {
    Character* ch = f ? f->character() : nullptr;
    if (!ch || ch->rigidbodies().empty() || !ch->rigidbodies()[0]) return false;
    return PhysicsSystem::Get().world().InWorld(ch->rigidbodies()[0]->handle());
}

// Frames of whole seeded matches: after the first ten seconds (everyone has joined, walked and
// fought) every frame to the end of the match is counted, with the knock-downs, deaths, stand-ups,
// hazard hits and the share of fighters down it held, so the window is seen to be a real match.
void CountMatchFrames(benchmark::State& state, const char* what) {
#if defined(__SANITIZE_ADDRESS__)
    state.SkipWithError("AddressSanitizer owns the allocator: build without it to count allocations");
    return;
#endif
    constexpr float kFrame = 1.f / 30;
    constexpr int kWarmup = 300;
    constexpr int kMaxCounted = 120 * 30; // a match that never ends still stops
    constexpr uint64_t kSeeds[] = {1, 2, 3};
    long total = 0, worst = 0, allocating = 0, counted = 0, endFrameAllocs = 0, endFrames = 0;
    int knockdowns = 0, hazardKnockdowns = 0, deaths = 0, standUps = 0;
    double downFrames = 0, fighterFrames = 0, warmupDown = 0, warmupFighterFrames = 0;
    const char* sceneEnv = std::getenv("BRAWL_ALLOC_SCENE");
    const std::string scene = sceneEnv && *sceneEnv ? sceneEnv : "Game_0";
    const char* trace = std::getenv("BRAWL_ALLOC_TRACE");
    const bool traceSites = trace && *trace && std::strcmp(trace, "0") != 0;
    if (traceSites) {
        void* warm[4];
        backtrace(warm, 4); // loads the unwinder before anything is counted
    }
    for (Site& s : sites)
        s = Site{};
    for (auto _ : state) {
        for (uint64_t seed : kSeeds) {
            World world;
            Physics::ResetSettings();
            RegisterAllComponents();
            Random::InitState(seed);
            if (!bench::EnterMatchScene(scene.c_str())) {
                state.SkipWithError((scene + " did not load or its fight did not start").c_str());
                return;
            }
            std::vector<Ref<Interactive>> fighters;
            for (Interactive* f : world.FindObjectsOfType<Interactive>())
                fighters.emplace_back(f);
            std::vector<char> down(fighters.size(), 0);
            for (int f = 0; f < kWarmup; ++f) {
                world.Frame(kFrame);
                for (const Ref<Interactive>& fighter : fighters) {
                    warmupDown += RagdollIn(fighter.get());
                    warmupFighterFrames += 1;
                }
            }
            const MatchEventCounts before = MatchEvents::Counts();
            for (size_t i = 0; i < fighters.size(); ++i)
                down[i] = RagdollIn(fighters[i].get());
            long matchTotal = 0;
            int frames = 0;
            bool ended = false;
            tracing = traceSites;
            for (; frames < kMaxCounted; ++frames) {
                const long at = allocations.load(std::memory_order_relaxed);
                world.Frame(kFrame);
                const long n = allocations.load(std::memory_order_relaxed) - at;
                ended = UI::instance && UI::instance->isFinished();
                CommitSites(ended);
                if (ended) { // the frame that ends the match builds its result screen
                    endFrameAllocs += n;
                    ++endFrames;
                    break;
                }
                matchTotal += n;
                worst = std::max(worst, n);
                allocating += n > 0;
                for (size_t i = 0; i < fighters.size(); ++i) {
                    const bool nowDown = RagdollIn(fighters[i].get());
                    if (down[i] && !nowDown && fighters[i] &&
                        fighters[i]->interactiveState != Interactive::InteractiveState::Death)
                        ++standUps;
                    down[i] = nowDown;
                    downFrames += nowDown;
                    fighterFrames += 1;
                }
            }
            tracing = false;
            const MatchEventCounts& after = MatchEvents::Counts();
            knockdowns += after.knockdowns - before.knockdowns;
            hazardKnockdowns += after.hazardKnockdowns - before.hazardKnockdowns;
            deaths += after.deaths - before.deaths;
            std::printf("seed=%llu frames=%d allocs=%ld ended=%d\n", static_cast<unsigned long long>(seed),
                        frames, matchTotal, ended);
            total += matchTotal;
            counted += frames;
        }
    }
    const double perFrame = counted ? static_cast<double>(total) / counted : 0;
    const double downShare = fighterFrames > 0 ? downFrames / fighterFrames : 0;
    // The whole matches, their first ten seconds too: the window is to hold as many down as play does.
    const double matchDownShare = fighterFrames + warmupFighterFrames > 0
                                      ? (downFrames + warmupDown) / (fighterFrames + warmupFighterFrames)
                                      : 0;
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    state.counters["down_share"] = downShare;
    if (scene != "Game_0") std::printf("scene=%s\n", scene.c_str());
    std::printf("%s: allocs_per_frame=%.4f worst_frame=%ld frames_allocating=%ld of %ld\n", what, perFrame,
                worst, allocating, counted);
    std::printf("window: knockdowns=%d hazard_knockdowns=%d deaths=%d standups=%d down_share=%.3f "
                "(whole matches: %.3f)\n",
                knockdowns, hazardKnockdowns, deaths, standUps, downShare, matchDownShare);
    std::printf("match_end_frames=%ld allocs=%ld (the result screen is built)\n", endFrames, endFrameAllocs);
    if (traceSites) {
        PrintTopSites("match frames", &Site::count, counted, 40);
        PrintTopSites("the frames that ended a match", &Site::endCount, endFrames, 10);
    }
    std::fflush(stdout);
}

void BM_FrameAllocations(benchmark::State& state) {
    CountMatchFrames(state, "headless");
}
BENCHMARK(BM_FrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frames drawn: the renderer gathers, culls and sorts the scene and lays out the labels,
// particles are emitted, on the null back end (what a GL driver allocates is not the game's).
void BM_DrawnFrameAllocations(benchmark::State& state) {
    FrameRenderer renderer(CreateNullBackend());
    FrameRenderer::SetActive(&renderer);
    Application::SetScreenSize(1280, 720);
    CountMatchFrames(state, "drawn");
    FrameRenderer::SetActive(nullptr);
}
BENCHMARK(BM_DrawnFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
