/*
 * Runs delayed calls as coroutines on the host component: each scheduler moves the callback into a
 * routine that suspends on real or scaled time, then invokes it.
 */
#include "vesk/core/Delegate.h"

#include <utility>

namespace Vesk {

void Delegate::Schedule(engine::Behaviour& component, float time, std::function<void()> callback) {
    component.StartCoroutine(ISchedule(time, std::move(callback)));
}

void Delegate::ScheduleWithTimeScaled(engine::Behaviour& component, float time,
                                      std::function<void()> callback) {
    component.StartCoroutine(IScheduleScaled(time, std::move(callback)));
}

// The callback is taken by value so that it lives in the coroutine frame after the scheduler has
// returned.
engine::Routine Delegate::ISchedule(float t, std::function<void()> callback) {
    co_await engine::WaitForSecondsRealtime(t);
    // Calling an empty std::function would throw.
    if (callback) callback();
}

engine::Routine Delegate::IScheduleScaled(float t, std::function<void()> callback) {
    co_await engine::WaitForSeconds(t);
    if (callback) callback();
}

} // namespace Vesk
