#pragma once
// Short vibration pulses through a game controller's rumble motors. Without a controller (or
// before the platform has started SDL) every call does nothing.
namespace engine {

class Haptics {
public:
    /// A light tap: both motors at a quarter strength for 40 ms.
    static void LightImpact();
    static void Pulse(float lowStrength, float highStrength, int milliseconds);
    /// True if a controller that can rumble is connected.
    static bool Available();
    /// Number of pulses asked for since start (sent or not), for tests and diagnostics.
    static int requested();
};

} // namespace engine
