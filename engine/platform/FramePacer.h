#pragma once
// Keeps the main loop at a target frame rate: after each frame, how long to wait.
#include <cstdint>

namespace engine {

class FramePacer {
public:
    /// Seconds to wait at time `now` (seconds) before the next frame starts, for `targetFps`
    /// (<= 0: as fast as possible). A frame that ran late restarts the schedule instead of
    /// rushing the following frames to catch up.
    double WaitBefore(double now, int targetFps);

private:
    double next_ = -1;
};

} // namespace engine
