#pragma once
// Per-world UI state: the enabled canvases and the event system. Created with the first canvas; it
// runs the event system before the frame's Update and draws the canvases in the 2D pass.
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {
class Draw2D;
}

namespace engine::ui {

class Canvas;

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
};

} // namespace engine::ui
