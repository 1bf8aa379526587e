#pragma once
// Game time (scaled by timeScale) and real time. In a headless run real time is a virtual clock
// advanced by each frame's duration, so a match runs at full CPU speed and repeats exactly.
namespace engine {

class Time {
public:
    /// Game time in seconds since start (the fixed time inside FixedUpdate).
    static double time();
    /// Duration of the current frame in game time (the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Holds game time still (true) or lets go of one hold (false), leaving the time scale as it is:
    /// what covers the game (a full-screen ad) holds it for as long as it is up.
    static void HoldPause(bool hold);
    static bool pauseHeld();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static double fixedTime();
    static long frameCount();
    static bool inFixedTimeStep();
};

} // namespace engine
