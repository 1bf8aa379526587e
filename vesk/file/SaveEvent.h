#pragma once

namespace Vesk {

/// When records are written besides on quit, which always happens (flags).
enum class SaveEvent : int {
    OnQuit = 0,
    OnPause = 1, ///< also when the app goes to the background
};

constexpr SaveEvent operator|(SaveEvent a, SaveEvent b) {
    return SaveEvent(int(a) | int(b));
}
constexpr bool HasFlag(SaveEvent flags, SaveEvent flag) {
    return (int(flags) & int(flag)) != 0;
}

} // namespace Vesk
