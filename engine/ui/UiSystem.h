#pragma once
// Per-world UI state: the enabled canvases and the event system. Created with the first canvas; it
// runs the event system before the frame's Update and draws the canvases in the 2D pass.
#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {
class Draw2D;
}

namespace engine::ui {

class Canvas;
class Graphic;

class UiSystem : public WorldModule {
public:
    UiSystem();
    /// The current world's UI (created on first use) / null when there is none yet.
    static UiSystem& Get();
    static UiSystem* Find();

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    /// Enabled canvases, lowest sorting order first.
    std::vector<Canvas*> Canvases() const;
    /// The same into a caller's list (no allocation once it has grown).
    void SortedCanvases(std::vector<Canvas*>& out) const;
    /// The enabled canvases in the order they were enabled, unsorted and uncopied.
    const std::vector<Canvas*>& EnabledCanvases() const { return canvases_; }
    EventSystem& events() { return events_; }

    /// Draws every overlay canvas and this frame's immediate labels.
    void Draw(Draw2D& draw);
    /// Issues the world canvases as world-space quads for this frame.
    void DrawWorldCanvases();

private:
    std::vector<Canvas*> canvases_;
    EventSystem events_;
    // Kept between frames for their storage: the frame's canvases, a canvas's graphics, and the
    // quads of one world-canvas graphic.
    std::vector<Canvas*> drawCanvases_, worldCanvases_;
    std::vector<Graphic*> drawGraphics_, worldGraphics_;
    Draw2D worldLocal_;
};

} // namespace engine::ui
