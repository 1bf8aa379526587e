#pragma once
#include "engine/math/Math.h"
#include "vesk/core/CurrencyFormatter.h"

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk {

/// Text helpers; the first argument is the text (or value) worked on.
class String {
public:
    /// One argument of format(): text, a number, a bool, or any value with a ToString().
    /// Numbers are written as the shortest text that reads back to the same value.
    class Arg {
    public:
        Arg(const char* text) : text_(text ? text : "") {}
        Arg(std::string_view text) : text_(text) {}
        Arg(const std::string& text) : text_(text) {}
        Arg(char c) : text_(1, c) {}
        Arg(bool b) : text_(b ? "True" : "False") {}
        template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>) Arg(I number)
            : text_(std::to_string(number)) {}
        Arg(float number) : text_(toString(number)) {}
        Arg(double number) : text_(toString(number)) {}
        template <class T>
        requires requires(const T& t) {
            { t.ToString() } -> std::convertible_to<std::string>;
        }
        Arg(const T& value) : text_(value.ToString()) {}
        const std::string& text() const { return text_; }

    private:
        std::string text_;
    };

    /// Composite formatting: "{0}" ... "{n}" stand for the arguments, optionally with an
    /// alignment ("{0,5}" pads on the left, "{0,-5}" on the right); "{{" and "}}" are braces.
    /// Throws FormatError for a malformed input, an index without argument or a ":" specifier.
    static std::string format(std::string_view input, std::span<const Arg> result);
    static std::string format(std::string_view input, const std::vector<Arg>& result) {
        return format(input, std::span<const Arg>(result));
    }
    template <class... A>
    static std::string format(std::string_view input, const A&... result) {
        if constexpr (sizeof...(A) == 0) {
            return format(input, std::span<const Arg>());
        } else {
            const Arg list[] = {Arg(result)...};
            return format(input, std::span<const Arg>(list));
        }
    }

    /// A number as text: shortest round-trip digits, exponent form ("1E+15", "1E-05") for very
    /// large or small magnitudes, "NaN", "Infinity", "-Infinity".
    static std::string toString(double value);
    static std::string toString(float value);

    /// text wrapped in a colour tag "<color=#rrggbbaa>text</color>". Each float channel is
    /// scaled by 255, rounded with Int::round and kept within 0..255.
    static std::string color(std::string_view stringInput, const engine::Color& colour);
    static std::string color(std::string_view value, const engine::Color32& colour);
    /// The same with the colour text given as it stands.
    static std::string color(std::string_view value, std::string_view color);
    /// Lowercase hexadecimal text of value, at least two digits, followed by result. A negative
    /// value is written as its 32-bit two's complement.
    static std::string toHex(int value, std::string_view result = "");
    /// One hexadecimal digit for 0 to 15 ("00" for 0 when doubleZero is set). Throws
    /// std::out_of_range outside 0..15.
    static std::string getHexString(int value, bool doubleZero = false);

    static std::string insert(std::string_view value, std::string_view before, std::string_view after);
    static std::string insertBefore(std::string_view value, std::string_view insertor);
    static std::string insertAfter(std::string_view value, std::string_view insertor);
    static std::string endline(std::string_view value);

    /// Short money text ("1,5K"): value is first rounded to a whole number (halves away from
    /// zero), then written with the first formatter whose `value` is above it. Throws
    /// FormatError when no formatter is.
    static std::string toCurrency(double value, std::span<const CurrencyFormatter> formats);
    static std::string toCurrency(int value, std::span<const CurrencyFormatter> formats);
};

} // namespace Vesk
