#pragma once
// How the game is started on a desktop: window, data directory, screenshot mode, and the
// callback that opens the first scene once the window and the renderer exist.
#include <functional>
#include <string>

namespace engine {

struct AppOptions {
    std::string title = "brawl";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = false;         // off: the loop paces itself to Application::targetFrameRate()
    std::string dataDir;        // persistent data directory; empty: SDL's per-user path
    std::string screenshotPath; // screenshot mode: the PNG to write
    int frames = 60;            // screenshot mode: frames to run before the capture (>= 1)
    float frameSeconds = 0;     // screenshot mode: time per frame; 0: one frame of the target rate
    /// Opens the first scene (the World exists and is current). False with a message: the run
    /// stops with that message and exit code 2.
    std::function<bool(std::string* error)> start;
    /// The player's coin balance, for the browser page's status (web build); may be empty.
    std::function<long()> balance;
};

/// Runs the game in a window until it is closed: the main loop at the target frame rate,
/// pause notifications while the window is minimised, the quit notification on close.
/// F11 or Alt+Enter toggles fullscreen, F12 saves a screenshot into the data directory.
/// Returns the process exit code (0; 1 if no window or GL context; 2 if there is no display to open
/// a window on, or `start` failed).
int RunWindowed(const AppOptions& options);

/// Renders `frames` frames offscreen (under X or without a display through SDL's offscreen
/// driver) at width x height and writes the last one as a PNG. Frames advance a virtual clock,
/// so the same scene and seed give the same picture. Returns 0, or 1 with a message on stderr.
int RunScreenshot(const AppOptions& options);

} // namespace engine
