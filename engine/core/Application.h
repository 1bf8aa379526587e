#pragma once
// Process-wide facts and notifications: target frame rate, the persistent data directory, the
// screen size, and the pause / quit notifications that the platform layer raises.
#include <string>

#include "engine/core/Event.h"

namespace engine {

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);

    /// Whether the game wants its window fullscreen; the desktop loop follows it every frame.
    static bool fullScreen();
    static void SetFullScreen(bool on);

    static bool isHeadless();
    static void SetHeadless(bool headless);

    /// Raised with true when the app goes to the background, false when it comes back.
    static Event<bool>& onPause();
    /// Raised once when the app quits.
    static Event<>& onQuit();
    /// Raises onPause and calls OnApplicationPause on every live component.
    static void NotifyPause(bool paused);
    /// Raises onQuit and calls OnApplicationQuit on every live component.
    static void NotifyQuit();
    static void RequestQuit();
    static bool quitRequested();
};

} // namespace engine
