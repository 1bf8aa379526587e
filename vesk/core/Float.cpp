/*
 * Wraps the standard float maths and adds rounding to multiples, clamped narrowing and digit
 * splitting. Rounded results go through Int::round, so they share its half-to-even and saturation
 * rules.
 */
#include "vesk/core/Float.h"

#include "vesk/core/Int.h"

#include <cmath>

namespace Vesk {

float Float::pow(float value, int p) {
    return static_cast<float>(std::pow(value, p));
}

int Float::pow(float value, float pow) {
    return Int::round(std::pow(value, pow));
}

float Float::sqrt(float value) {
    return std::sqrt(value);
}

float Float::distance(float from, float to) {
    // The int literal 2 selects the overload returning float; 2.0f would select the one that
    // rounds to int.
    return sqrt(pow(to - from, 2));
}

float Float::abs(float value) {
    return value > 0 ? value : -value;
}

double Float::Lerp(double a, double b, float t) {
    // Clamping t keeps the result from extrapolating: t = 1.5 gives b.
    double c = t < 0 ? 0.0 : (t > 1 ? 1.0 : static_cast<double>(t));
    return c * b + (1 - c) * a;
}

float Float::clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Float::ceil(float value) {
    return std::ceil(value);
}

float Float::log(float value, int base) {
    return static_cast<float>(std::log(static_cast<double>(value)) / std::log(static_cast<double>(base)));
}

float Float::log2(float value) {
    return static_cast<float>(Int::round(std::log2(value)));
}

float Float::floor(float value, float target) {
    // With value 7.5 and target 2, this is 7.5 - 1.5 = 6; -7.5 gives -6, because fmod keeps the
    // sign of value.
    return value / target * target - std::fmod(value, target);
}

float Float::toFloat(double value) {
    constexpr double top = std::numeric_limits<float>::max();
    if (value > top) return std::numeric_limits<float>::max();
    if (value < -top) return std::numeric_limits<float>::lowest();
    return static_cast<float>(value);
}

float Float::roundTo(float value, float round) {
    if (round == 0) return value;
    float rem = std::fmod(value, round);
    if (rem == 0) return value;
    // With a round of 5, 7 becomes 7 - 2 + 5 = 10, but -7 becomes -7 + 2 + 5 = 0, as the remainder
    // is negative.
    return value - rem + round;
}

int Float::roundTo(int value, int round) {
    if (round == 0 || round == -1) return value; // -1 divides everything (and lowest() % -1 traps)
    int rem = value % round;
    if (rem == 0) return value;
    return value - rem + round;
}

std::vector<double> Float::GetDigits(double source) {
    std::vector<double> digits;
    double whole = std::floor(std::fabs(source));
    // Infinity and NaN have no digits, so the list stays empty; infinity would also keep the loop
    // below from ending.
    if (!std::isfinite(whole)) return digits;
    double factor = 1;
    // Finds the highest power of ten within the number: 305 gives 100, and the next loop yields 3,
    // 0, 5. For 0 the factor stays 1, giving the single entry 0.
    while (factor * 10 <= whole)
        factor *= 10;
    for (; factor >= 1; factor /= 10)
        digits.push_back(std::floor(std::fmod(whole, factor * 10) / factor));
    return digits;
}

} // namespace Vesk
