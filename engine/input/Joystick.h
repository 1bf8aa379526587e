#pragma once
// Joysticks registered by name: an on-screen stick, the keyboard's WASD and arrows, a gamepad, a bot.
// A query by name answers with the deflection of that name's joystick, or 0 when none is registered.
#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Joystick {
public:
    using Provider = std::function<Vec2()>; ///< current (horizontal, vertical) deflection
    using Handle = std::uint64_t;           ///< 0 is never a valid handle

    /// Adds a joystick under `name`. Several joysticks may share a name: a query then answers with
    /// the one deflected furthest (the earliest registered on a tie), so a keyboard and an on-screen
    /// stick can both steer "Player".
    static Handle Register(std::string name, Provider provider);
    static void Unregister(Handle handle);
    static bool Exists(std::string_view name);

    static Vec2 Get(std::string_view name);
    static float GetHorizontal(std::string_view name) { return Get(name).x; }
    static float GetVertical(std::string_view name) { return Get(name).y; }

    /// Removes every joystick (tests).
    static void Clear();
};

} // namespace engine
