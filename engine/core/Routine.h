#pragma once
// Routines: C++20 coroutines hosted by a Behaviour, resumed by the World's frame loop.
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds(0.5f);       // game time (stops while the time scale is 0)
//       co_await engine::WaitForSecondsRealtime(1);  // real time
//       co_await engine::NextFrame{};                // the next frame, after Update
//       co_await engine::WaitForEndOfFrame{};        // after rendering of this frame
//       co_await engine::WaitUntil([&] { return done; });
//       co_await OtherRoutine();                     // nested: runs to its end first
//   }
//   behaviour.StartCoroutine(Blink());
//
// A started routine runs at once up to its first wait. It is stopped (its frame destroyed, never
// resumed again) when its host's object is deactivated or destroyed, or on StopCoroutine.
#include "engine/core/Portability.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;
struct RoutineState;

namespace detail {
/// Coroutine frames come from free lists by size (routines start and end all through a match; a
/// frame handed back is used again by the next routine of its size class). Main thread only.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
} // namespace detail

/// What await_suspend gives back when control moves to another routine: the routine to run next, or
/// nothing where the scheduler runs it (BRAWL_SYMMETRIC_TRANSFER, see Portability.h).
#if BRAWL_SYMMETRIC_TRANSFER
using RoutineTransfer = std::coroutine_handle<>;
#else
using RoutineTransfer = void;
#endif

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, While };

struct WaitCondition {
    WaitKind kind = WaitKind::None;
    double until = 0;                // target time for the timed waits
    std::function<bool()> predicate; // for Until / While
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            RoutineTransfer await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    RoutineTransfer await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        return Nest(Handle::from_address(awaiting.address()));
    }
    void await_resume() const {}

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    RoutineTransfer Nest(Handle parent) noexcept;
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Identifies a started routine for StopCoroutine; stays valid (and harmless) after it ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
void SuspendOn(Routine::Handle h, WaitCondition condition);
double GameTimeNow();
double RealTimeNow();
} // namespace detail

struct BasicWait {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SuspendOn(h, std::move(condition));
    }
    void await_resume() const noexcept {}
};

struct NextFrame : BasicWait {
    NextFrame() { condition.kind = WaitKind::NextFrame; }
};
struct WaitForEndOfFrame : BasicWait {
    WaitForEndOfFrame() { condition.kind = WaitKind::EndOfFrame; }
};
struct WaitForSeconds : BasicWait {
    explicit WaitForSeconds(double seconds) {
        condition.kind = WaitKind::GameSeconds;
        condition.until = detail::GameTimeNow() + seconds;
    }
};
struct WaitForSecondsRealtime : BasicWait {
    explicit WaitForSecondsRealtime(double seconds) {
        condition.kind = WaitKind::RealSeconds;
        condition.until = detail::RealTimeNow() + seconds;
    }
};
/// Resumes in the first frame (after Update) in which the predicate is true.
struct WaitUntil : BasicWait {
    explicit WaitUntil(std::function<bool()> predicate) {
        condition.kind = WaitKind::Until;
        condition.predicate = std::move(predicate);
    }
};
/// Resumes in the first frame (after Update) in which the predicate is false. The predicate is
/// asked once per frame, which is how custom waits keep per-frame state.
struct WaitWhile : BasicWait {
    explicit WaitWhile(std::function<bool()> predicate) {
        condition.kind = WaitKind::While;
        condition.predicate = std::move(predicate);
    }
};

} // namespace engine
