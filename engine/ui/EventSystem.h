#pragma once
// Routes the mouse and the fingers to the UI: each frame it finds the topmost graphic under every
// pointer (canvases by sorting order, later siblings over earlier ones) and sends enter, exit, down,
// up, click and drag to the nearest pointer handler above that graphic. A panel without a handler
// therefore shields the buttons under it.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

#include <map>
#include <vector>

namespace engine::ui {

class Canvas;
class Graphic;

class EventSystem {
public:
    /// The event system of the current world.
    static EventSystem& Current();

    /// Topmost graphic that takes pointer hits at `screen` pixels, or null.
    static Graphic* Raycast(Vec2 screen);
    /// The handler that a pointer at `screen` would reach, or null.
    static PointerHandler* HandlerAt(Vec2 screen);

    /// Reads this frame's mouse and touches from Input and sends the events (run before Update).
    void Process();
    /// Whether the pointer (-1 the mouse, else a finger id) is over a UI graphic.
    bool IsPointerOverUI(int pointerId = -1) const;

    /// Feeds one pointer directly (what Process does for each mouse and finger).
    void Pointer(int id, Vec2 position, bool down, bool up);

    /// One object on the way down from a canvas during a hit test, with its placement once known.
    struct PathLevel {
        const Object* object;
        uint32_t end; // the hit-order entry after its subtree
        bool placed;
        RectTransform::Placement placement;
    };

private:
    struct PointerState {
        Ref<PointerHandler> hovered, pressed;
        Vec2 position{0, 0}, pressPosition{0, 0};
        bool overUI = false;
    };
    std::map<int, PointerState> pointers;
    // The overlay canvases of a raycast and the path of its walk, kept for their storage (a
    // frame allocates nothing).
    std::vector<Canvas*> overlays_;
    std::vector<PathLevel> path_;
};

} // namespace engine::ui
