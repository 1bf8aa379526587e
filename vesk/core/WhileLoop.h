#pragma once
#include "engine/core/Routine.h"

#include <functional>

namespace Vesk::YieldInstruction {

/// A wait that runs for `duration` seconds of game time and each frame hands `action` the
/// fraction of the time gone so far: 0 on the first frame, then growing, never 1.
///   co_await Vesk::YieldInstruction::WhileLoop(0.5f, [&](float t) { fade(t); });
class WhileLoop : public engine::WaitWhile {
public:
    float duration;

    WhileLoop(float duration_, std::function<void(float)> action);

    /// One step: calls action with the current progress, then advances it by this frame's
    /// time; true while the routine should keep waiting.
    bool keepWaiting();
    float progress() const { return t_; }

    // The predicate is bound when the wait begins, to the object that lives through it.
    void await_suspend(std::coroutine_handle<engine::Routine::promise_type> h) {
        condition.predicate = [this] { return keepWaiting(); };
        engine::WaitWhile::await_suspend(h);
    }

private:
    std::function<void(float)> action_;
    float t_ = 0;
};

} // namespace Vesk::YieldInstruction
