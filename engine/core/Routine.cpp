#include "engine/core/Routine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

// --- coroutine frames ---------------------------------------------------------------------------

namespace {
// Size classes of 64 bytes up to 4 KiB; a larger frame goes to the heap each time. The lists keep
// what they were handed back, and a class never shrinks. Frames are carved from 64 KiB slabs shared
// by all classes: a kind of routine that first runs late in a match (a fighter's first stand-up)
// takes its frames from the slab the first routines opened, not from the heap in that frame. A
// class is first given 4 KiB of frames (16 at the least): routines of one kind run one per fighter,
// and a ten-fighter match peaks at 17 frames of one class. A crowd that outgrows it doubles it.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr std::size_t kFirstFillBytes = 4096;
constexpr std::size_t kMinFirstFill = 16;
constexpr std::size_t kSlabBytes = 65536;
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* freeFrames[kFrameClasses] = {};
std::size_t framesOfClass[kFrameClasses] = {}; // made so far, in use or free
unsigned char* slab = nullptr;                 // the free end of the current slab
std::size_t slabLeft = 0;

std::size_t FrameClass(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain - 1;
}

// Room for `bytes` (a multiple of 64): from the current slab, else a new one (a fill bigger than a
// slab gets its own block). What a slab had left when a new one opens stays unused.
unsigned char* Carve(std::size_t bytes) {
    if (bytes > kSlabBytes) return static_cast<unsigned char*>(::operator new(bytes));
    if (bytes > slabLeft) {
        slab = static_cast<unsigned char*>(::operator new(kSlabBytes));
        slabLeft = kSlabBytes;
    }
    unsigned char* out = slab;
    slab += bytes;
    slabLeft -= bytes;
    return out;
}
} // namespace

namespace detail {
// Under AddressSanitizer every frame goes to the heap and back, so that a frame used after its
// routine ended is caught instead of being handed to the next routine.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
    if (!freeFrames[c]) {
        const std::size_t bytes = (c + 1) * kFrameGrain;
        const std::size_t count =
            framesOfClass[c] ? framesOfClass[c] : std::max(kMinFirstFill, kFirstFillBytes / bytes);
        framesOfClass[c] += count;
        unsigned char* block = Carve(bytes * count);
        for (std::size_t i = count; i-- > 0;) {
            auto* f = reinterpret_cast<FreeFrame*>(block + i * bytes);
            f->next = freeFrames[c];
            freeFrames[c] = f;
        }
    }
    FreeFrame* f = freeFrames[c];
    freeFrames[c] = f->next;
    return f;
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}
} // namespace detail

// --- coroutine plumbing -------------------------------------------------------------------------

namespace {
// Hands control to `next`: returned for the compiler to jump to, or left for the scheduler's loop.
RoutineTransfer TransferTo(RoutineState* state, std::coroutine_handle<> next) noexcept {
#if BRAWL_SYMMETRIC_TRANSFER
    (void)state;
    return next;
#else
    if (state)
        state->transfer = true;
    else
        next.resume();
#endif
}
} // namespace

RoutineTransfer
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // Back to the routine that awaited this one.
        if (p.state) p.state->leaf = p.parent;
        return TransferTo(p.state, p.parent);
    }
    if (p.state) p.state->done = true;
#if BRAWL_SYMMETRIC_TRANSFER
    return std::noop_coroutine();
#endif
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Unhandled exception in a routine: ") + e.what());
    } catch (...) {
        Log::Error("Unhandled exception in a routine");
    }
}

RoutineTransfer Routine::Nest(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    if (child.state) child.state->leaf = handle_;
    return TransferTo(child.state, handle_);
}

namespace detail {
void SuspendOn(Routine::Handle h, WaitCondition condition) {
    RoutineState* s = h.promise().state;
    if (!s) {
        Log::Error("A routine waited without being started on a behaviour");
        return;
    }
    s->leaf = h;
    World::current().routines().Suspend(*s, std::move(condition));
}
double GameTimeNow() {
    return World::current().time().time;
}
double RealTimeNow() {
    return World::current().time().realtime;
}
} // namespace detail

// --- Behaviour ----------------------------------------------------------------------------------

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    if (!object().activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the object '" + object().name + "' is inactive");
        return {};
    }
    return World::current().routines().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (handle) World::current().routines().Stop(*this, handle);
}

void Behaviour::StopAllCoroutines() {
    World::current().routines().StopAll(*this);
}

// --- scheduler ----------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : states_)
        if (s->root) s->root.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    std::unique_ptr<RoutineState> state;
    if (!spare_.empty()) {
        state = std::move(spare_.back());
        spare_.pop_back();
    } else {
        state = std::make_unique<RoutineState>();
    }
    RoutineState& s = *state;
    s.id = ++nextId_;
    s.host = &host;
    s.hostAlive = host.lifetime().Watch();
    s.root = routine.release();
    s.root.promise().state = &s;
    s.leaf = s.root;
    states_.push_back(std::move(state));
    ++host.runningRoutines_;
    const uint64_t id = s.id;
    Resume(s); // runs at once up to its first wait
    return {id};
}

void RoutineScheduler::Suspend(RoutineState& s, WaitCondition condition) {
    World& w = World::current();
    s.wait = std::move(condition);
    s.suspendFrame = w.time().frameCount;
    s.suspendedAtEndOfFrame = false;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.cancelled || s.done) return;
    s.wait = {};
    ++s.executing;
    s.leaf.resume();
    // Without symmetric transfer a routine that starts a child or ends into its parent leaves the
    // next one to run here.
    while (s.transfer) {
        s.transfer = false;
        s.leaf.resume();
    }
    --s.executing;
    if (s.done) Finish(s);
    if (s.cancelled) needsSweep_ = true;
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (!s.cancelled && !s.hostAlive.expired() && s.host) --s.host->runningRoutines_;
    s.cancelled = true; // nothing more to run
    needsSweep_ = true;
}

void RoutineScheduler::Stop(Behaviour& host, RoutineHandle handle) {
    for (auto& s : states_)
        if (s->id == handle.id && s->host == &host && !s->cancelled) {
            s->cancelled = true;
            --host.runningRoutines_;
            needsSweep_ = true;
        }
}

void RoutineScheduler::StopAll(Behaviour& host) {
    if (host.runningRoutines_ == 0) return;
    for (auto& s : states_)
        if (s->host == &host && !s->cancelled) s->cancelled = true;
    host.runningRoutines_ = 0;
    needsSweep_ = true;
}

void RoutineScheduler::ResumeAfterUpdate() {
    World& w = World::current();
    const long frame = w.time().frameCount;
    const size_t n = states_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *states_[i];
        if (s.cancelled || s.done || s.executing) continue;
        if (s.hostAlive.expired()) {
            s.cancelled = true;
            needsSweep_ = true;
            continue;
        }
        if (s.suspendFrame >= frame) continue; // never in the frame it suspended
        bool ready = false;
        switch (s.wait.kind) {
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::GameSeconds:
            ready = w.time().time >= s.wait.until;
            break;
        case WaitKind::RealSeconds:
            ready = w.time().realtime >= s.wait.until;
            break;
        case WaitKind::Until:
            ready = s.wait.predicate();
            break;
        case WaitKind::While:
            ready = !s.wait.predicate();
            break;
        default:
            break;
        }
        if (ready) Resume(*states_[i]);
    }
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const size_t n = states_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *states_[i];
        if (s.cancelled || s.done || s.executing || s.wait.kind != WaitKind::EndOfFrame) continue;
        if (s.suspendedAtEndOfFrame) continue; // asked during this pass: next frame's end
        if (s.hostAlive.expired()) {
            s.cancelled = true;
            needsSweep_ = true;
            continue;
        }
        Resume(s);
        // A routine that waits for the end of the frame again from here waits for the next one.
        if (states_[i]->wait.kind == WaitKind::EndOfFrame) states_[i]->suspendedAtEndOfFrame = true;
    }
    for (auto& s : states_)
        s->suspendedAtEndOfFrame = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // In place, in order; the states of ended routines are kept for the next ones started.
    size_t kept = 0;
    for (size_t i = 0; i < states_.size(); ++i) {
        const RoutineState& s = *states_[i];
        if ((s.cancelled || s.done) && s.executing == 0) {
            std::unique_ptr<RoutineState> ended = std::move(states_[i]);
            if (ended->root) ended->root.destroy();
            *ended = RoutineState{};
            spare_.push_back(std::move(ended));
        } else {
            if (kept != i) states_[kept] = std::move(states_[i]);
            ++kept;
        }
    }
    states_.resize(kept);
}

} // namespace engine
