#pragma once
// How the game is started on a desktop: window, scene, data directory, screenshot mode.
#include <string>

namespace engine {

struct AppOptions {
    std::string title = "brawl";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = false;              // off: the loop paces itself to the target frame rate
    std::string scene;               // scene to open; empty: the start scene
    std::string dataDir;             // persistent data directory; empty: SDL's per-user path
    std::string screenshotPath;      // screenshot mode: the PNG to write
    int frames = 60;                 // screenshot mode: frames to render before the capture
    float frameSeconds = 1.f / 30.f; // screenshot mode: game time per frame (a fixed step)
};

} // namespace engine
