#pragma once

namespace Vesk {

/// Which lines the file code writes to the log (flags).
enum class LogType : int {
    Info = 1,  ///< each open, and each save made by an app event
    Error = 2, ///< unreadable files
};

constexpr LogType operator|(LogType a, LogType b) {
    return LogType(int(a) | int(b));
}
constexpr bool HasFlag(LogType flags, LogType flag) {
    return (int(flags) & int(flag)) != 0;
}

} // namespace Vesk
