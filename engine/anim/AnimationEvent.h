#pragma once
// An event placed in a clip: at `time` the animator calls `function` on the receivers of its object.
#include <string>

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string function;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

/// Implemented by components that take clip events. The animator hands each event to every
/// receiver on its own object, in component order; a receiver ignores functions it does not know.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

} // namespace engine
