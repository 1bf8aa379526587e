/*
 * Steps a timed wait, reporting progress before advancing it, so the action sees 0 first.
 */
#include "vesk/core/WhileLoop.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Vesk::YieldInstruction {

WhileLoop::WhileLoop(float duration_, std::function<void(float)> action)
    : engine::WaitWhile([] { return false; }), duration(duration_), action_(std::move(action)) {}

bool WhileLoop::keepWaiting() {
    if (action_) action_(t_);
    // The lower bound keeps a zero or negative duration from dividing by zero or running progress
    // backwards.
    float d = std::clamp(duration, 0.001f, std::numeric_limits<float>::max());
    t_ += engine::Time::deltaTime() / d;
    return t_ < 1;
}

} // namespace Vesk::YieldInstruction
