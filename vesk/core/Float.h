#pragma once
#include <limits>
#include <vector>

namespace Vesk {

/// Float helpers; the first argument is the value worked on.
class Float {
public:
    /// value raised to the power p.
    static float pow(float value, int p);
    /// value raised to pow, rounded to an int with Int::round.
    static int pow(float value, float pow);
    static float sqrt(float value);
    /// The absolute difference of the two values.
    static float distance(float from, float to);
    /// value if value > 0, else -value.
    static float abs(float value);
    /// t clamped to [0, 1], then t * b + (1 - t) * a. The host argument is accepted for
    /// symmetry with the scheduling helpers and ignored.
    template <class Host>
    static double Lerp(const Host&, double a, double b, float t) {
        return Lerp(a, b, t);
    }
    static double Lerp(double a, double b, float t);
    /// min if value < min, max if value > max, else value.
    static float clamp(float value, float min = std::numeric_limits<float>::lowest(),
                       float max = std::numeric_limits<float>::max());
    static float ceil(float value);
    /// Logarithm of value to base.
    static float log(float value, int base);
    /// Base-2 logarithm rounded with Int::round.
    static float log2(float value);
    /// The multiple of target next to value towards zero.
    static float floor(float value, float target);
    /// value narrowed to float, clamped to the float range (NaN stays NaN).
    static float toFloat(double value);
    /// value if round is 0 or value is a multiple of round; otherwise value minus its remainder
    /// by round plus round (the next multiple above, for positive values).
    static float roundTo(float value, float round);
    static int roundTo(int value, int round);
    /// Steps through the decimal digits of the whole part of |source|, most significant first:
    /// one entry per digit, each the digit's value (0 to 9). 0 gives one entry, 0.
    static std::vector<double> GetDigits(double source);
};

} // namespace Vesk
