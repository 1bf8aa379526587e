#pragma once
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen during the current frame. Positions are in screen pixels, origin at the
/// bottom-left corner.
struct Touch {
    int fingerId = -1;
    Vec2 position{0.f};
    Vec2 deltaPosition{0.f}; ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

} // namespace engine
