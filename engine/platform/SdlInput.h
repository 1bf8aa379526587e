#pragma once
// Feeds the engine's input from SDL events: keyboard, mouse, touch and game controllers.
// Window coordinates (origin upper left) become screen pixels with the origin at the lower left.
union SDL_Event;

namespace engine {

class SdlInput {
public:
    /// Opens the game controllers already plugged in (call once SDL's controller subsystem runs).
    static void OpenControllers();
    /// Translates one event for a drawable of the given pixel size; returns true when it was input.
    /// `pixelScale` turns window coordinates into drawable pixels (high-DPI windows).
    static bool Handle(const SDL_Event& event, int screenWidth, int screenHeight, float pixelScale = 1.f);
    /// Closes the controllers it opened.
    static void Shutdown();
};

} // namespace engine
