#pragma once
#include <cstdint>
#include <limits>

namespace Vesk {

/// Integer helpers; the first argument is the value worked on.
class Int {
public:
    /// Nearest int, halves to the even neighbour. NaN gives 0; values beyond the int range
    /// saturate at its ends instead of overflowing.
    static int round(float value);
    /// min if value < min, else max if value > max, else value (min wins when min > max).
    static int clamp(int value, int min = std::numeric_limits<int>::lowest(),
                     int max = std::numeric_limits<int>::max());
    /// Logarithm of value to base, rounded with round().
    static int log(int value, int base);
    /// Base-2 logarithm rounded with round().
    static int log2(int value);
    /// Absolute value; the lowest int, which has no positive counterpart, gives the highest.
    static int abs(int value);
    /// Largest int not above value (saturating like round()).
    static int floor(float value);
    static int toInt(std::uint8_t value) { return value; }
    /// The multiple of target next to value towards zero; a target of 0 leaves value as it is.
    static int floor(int value, int target);
};

} // namespace Vesk
