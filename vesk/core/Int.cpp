/*
 * Provides integer maths that stays within the int range. Float results pass through saturate, and
 * the logarithms reach it by way of round; abs and the integer floor handle their overflowing
 * inputs themselves.
 */
#include "vesk/core/Int.h"

#include <cmath>

namespace Vesk {

namespace {
// float -> int without undefined behaviour: NaN is 0, out-of-range values saturate.
int saturate(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole <= static_cast<double>(std::numeric_limits<int>::lowest()))
        return std::numeric_limits<int>::lowest();
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

// Round half to even without depending on the floating-point environment.
double roundHalfEven(double value) {
    double down = std::floor(value);
    double diff = value - down;
    if (diff > 0.5) return down + 1;
    if (diff < 0.5) return down;
    // On an exact half the even neighbour wins: 2.5 gives 2 and 3.5 gives 4. For -2.5, down is -3,
    // which is odd, so the result is -2.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}
} // namespace

int Int::round(float value) {
    return saturate(roundHalfEven(value));
}

int Int::clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Int::log(int value, int base) {
    return round(
        static_cast<float>(std::log(static_cast<double>(value)) / std::log(static_cast<double>(base))));
}

int Int::log2(int value) {
    // A value of 0 gives minus infinity, which round saturates to the lowest int; a negative value
    // gives NaN and so 0.
    return round(static_cast<float>(std::log2(static_cast<double>(value))));
}

int Int::abs(int value) {
    // Negating the lowest int would overflow, which is undefined.
    if (value == std::numeric_limits<int>::lowest()) return std::numeric_limits<int>::max();
    return value < 0 ? -value : value;
}

int Int::floor(float value) {
    return saturate(std::floor(static_cast<double>(value)));
}

int Int::floor(int value, int target) {
    if (target == 0) return value;
    if (target == -1) return value; // every int is a multiple of -1; avoids lowest() / -1
    // Integer division truncates, so with a target of 5, 7 gives 5 and -7 gives -5.
    return value / target * target;
}

} // namespace Vesk
