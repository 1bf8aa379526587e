#pragma once
// What the window's own events mean to the app: pause notifications while minimised or in the
// background (each change raised once), quit on close, and the desktop shortcuts.
union SDL_Event;

namespace engine {

class AppEvents {
public:
    enum class Action { None, Quit, ToggleFullscreen, Screenshot, Resized };

    /// Interprets one event, raising Application's pause notifications as the state changes.
    Action Handle(const SDL_Event& event);
    bool paused() const { return paused_; }
    /// Pauses or resumes from outside the window's events (the browser page's visibility).
    void SetPaused(bool paused);

private:
    bool paused_ = false;
};

} // namespace engine
