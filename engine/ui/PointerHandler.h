#pragma once
// A component that receives pointer events (mouse or finger) from the event system: the nearest one
// in the parents of the topmost graphic under the pointer gets them.
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = -1;  ///< -1 the mouse, else the finger id
    Vec2 position{0, 0}; ///< screen pixels, origin lower left
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0}; ///< movement since the previous event of this pointer
};

class PointerHandler : public Behaviour {
public:
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    /// Sent to the handler that got the press, wherever the pointer is released.
    virtual void OnPointerUp(const PointerEventData&) {}
    /// Press and release on the same handler.
    virtual void OnPointerClick(const PointerEventData&) {}
    /// The pressed pointer moved.
    virtual void OnDrag(const PointerEventData&) {}
};

} // namespace engine::ui
