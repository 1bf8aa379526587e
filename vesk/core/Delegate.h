#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

#include <functional>

namespace Vesk {

/// Delayed calls run by a routine on a host behaviour, never on a thread. A call belongs to its
/// host: if the host's object is deactivated or destroyed before the time is up, it never runs.
/// There is no handle to cancel it otherwise.
class Delegate {
public:
    /// Calls callback once, in the first frame after `time` seconds of real time (not slowed or
    /// stopped by the time scale). Never calls it during this call, even for a time of 0.
    static void Schedule(engine::Behaviour& component, float time, std::function<void()> callback);
    /// The same after `time` seconds of game time: stands still while the time scale is 0.
    static void ScheduleWithTimeScaled(engine::Behaviour& component, float time,
                                       std::function<void()> callback);
    /// The routines behind the two above, returned unstarted.
    static engine::Routine ISchedule(float t, std::function<void()> callback);
    static engine::Routine IScheduleScaled(float t, std::function<void()> callback);
};

} // namespace Vesk
