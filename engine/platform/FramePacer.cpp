#include "engine/platform/FramePacer.h"

namespace engine {

double FramePacer::WaitBefore(double now, int targetFps) {
    if (targetFps <= 0) {
        next_ = -1;
        return 0;
    }
    const double period = 1.0 / double(targetFps);
    if (next_ < 0) next_ = now;
    next_ += period;
    const double wait = next_ - now;
    if (wait < -period) { // more than a frame behind: start over from now
        next_ = now;
        return 0;
    }
    return wait > 0 ? wait : 0;
}

} // namespace engine
