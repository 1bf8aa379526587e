/*
 * Turns numbers, colours and templates into text. Numbers go through numberText, which lays out
 * the engine's shortest scientific digits in fixed or exponent notation; format receives arguments
 * already converted by Arg and only places and pads them. The colour overloads end in one tag
 * template filled by format, and both toCurrency overloads share currencyText. Bad input is
 * reported by throwing: FormatError for templates and money text, std::out_of_range for a
 * hexadecimal digit.
 */
#include "vesk/core/String.h"

#include "vesk/core/FormatError.h"
#include "vesk/core/Int.h"

#include "engine/core/Portability.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace Vesk {

namespace {

// Shortest round-trip digits of a finite value, laid out in fixed notation unless the decimal
// exponent reaches `maxExponent` or falls below -4, as the usual "general" number text does.
template <class F>
std::string numberText(F value, int maxExponent) {
    // NaN, infinity and zero leave early, because the layout below works on the digits and
    // exponent of a finite, non-zero value.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0"; // also for -0
    char buf[64];
    std::string sci(buf, engine::ShortestScientific(buf, value));
    // sci looks like "-1.2345e+07"
    std::string sign;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        sign = "-";
        pos = 1;
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = pos; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    // atoi accepts the sign and the leading zero, so the "+07" after the 'e' gives 7.
    int exponent = std::atoi(sci.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // Exponent form keeps one digit before the point and at least two in the exponent: 1.5e20 has
    // digits "15" and becomes "1.5E+20".
    if (exponent >= maxExponent || exponent < -4) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        std::string ex = std::to_string(std::abs(exponent));
        if (ex.size() < 2) ex = "0" + ex;
        return out + "E" + (exponent < 0 ? "-" : "+") + ex;
    }
    // 0.00012 has digits "12" and exponent -4, so three zeros go between the point and the digits.
    if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    // 1200 has digits "12" and exponent 3, so two zeros fill up the four integer places. 12.5 has
    // digits "125" and exponent 1, so the point falls after the second digit.
    if (digits.size() <= intDigits) return sign + digits + std::string(intDigits - digits.size(), '0');
    return sign + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
}

// The clamp keeps each channel at exactly two digits; 256 would give three and a negative number
// eight, shifting the channels after it in the tag.
std::string channelHex(int channel) {
    return String::toHex(Int::clamp(channel, 0, 255));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a non-negative decimal number at input[i]; false if there is none.
bool readNumber(std::string_view input, std::size_t& i, std::size_t& number) {
    std::size_t start = i;
    number = 0;
    while (i < input.size() && isDigit(input[i])) {
        number = number * 10 + static_cast<std::size_t>(input[i] - '0');
        // Checked after every digit, so the number stays far below overflow however long the digit
        // run is.
        if (number > 1000000) throw FormatError("format: number too large in \"" + std::string(input) + "\"");
        ++i;
    }
    return i > start;
}

void skipSpaces(std::string_view input, std::size_t& i) {
    while (i < input.size() && input[i] == ' ')
        ++i;
}

// Splits number into whole units of the chosen formatter's generation and a remainder. With
// generation 1000, length 1, spacing "," and format "K", 1500 gives whole 1 and remainder "500",
// hence "1,5K". Remainder digits are cut, not rounded, so 1990 shows as "1,9K".
std::string currencyText(double number, std::span<const CurrencyFormatter> formats) {
    const CurrencyFormatter* chosen = nullptr;
    // The first match in span order wins, so the formatters must be sorted by ascending value. A
    // number equal to a formatter's value moves on to the next one, and NaN matches none.
    for (const auto& f : formats) {
        if (f.value > number) {
            chosen = &f;
            break;
        }
    }
    if (!chosen) throw FormatError("toCurrency: no formatter covers " + String::toString(number));
    double rem = std::fmod(number, chosen->generation);
    double whole = (number - rem) / chosen->generation;
    std::string remText = String::toString(rem);
    // The remainder is a fraction of the unit: 50 of 1000 is "050", so that its first digit
    // reads as the first decimal (1050 is 1,0K, not 1,5K).
    if (chosen->generation > 1 && rem >= 0 && rem == std::floor(rem)) {
        // The widest remainder sets the width: for a generation of 1000 that is 999, three digits.
        std::size_t width = String::toString(std::ceil(chosen->generation) - 1).size();
        if (remText.size() < width) remText.insert(0, width - remText.size(), '0');
    }
    std::string shown;
    // Length 0 leaves the remainder out, though spacing is still written; other lengths below 1
    // count as 1. A length beyond the remainder's text just takes all of it.
    if (chosen->length != 0) {
        std::size_t n = static_cast<std::size_t>(chosen->length < 1 ? 1 : chosen->length);
        shown = remText.substr(0, n);
    }
    return String::toString(whole) + chosen->spacing + shown + chosen->format;
}

} // namespace

// Fixed notation holds up to 15 integer digits here and up to 7 for float, so 1e7 is "10000000" as
// a double but "1E+07" as a float.
std::string String::toString(double value) {
    return numberText(value, 15);
}
std::string String::toString(float value) {
    return numberText(value, 7);
}

// Works in one pass over input and never rescans what it appended, so braces inside an argument's
// text come out unchanged.
std::string String::format(std::string_view input, std::span<const Arg> result) {
    std::string out;
    out.reserve(input.size());
    auto fail = [&](const char* why) {
        throw FormatError(std::string("format: ") + why + " in \"" + std::string(input) + "\"");
    };
    for (std::size_t i = 0; i < input.size(); ++i) {
        char c = input[i];
        if (c == '}') {
            if (i + 1 < input.size() && input[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            fail("unmatched '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < input.size() && input[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        ++i;
        std::size_t index = 0;
        // The index must follow the brace directly; spaces are accepted only after it and around
        // the alignment.
        if (!readNumber(input, i, index)) fail("missing argument index");
        skipSpaces(input, i);
        // The sign carries the side: positive pads on the left, negative on the right, 0 means no
        // alignment.
        long width = 0;
        if (i < input.size() && input[i] == ',') {
            ++i;
            skipSpaces(input, i);
            bool left = i < input.size() && input[i] == '-';
            if (left) ++i;
            std::size_t w = 0;
            if (!readNumber(input, i, w)) fail("missing alignment width");
            width = left ? -static_cast<long>(w) : static_cast<long>(w);
            skipSpaces(input, i);
        }
        if (i < input.size() && input[i] == ':') fail("format specifiers are not supported");
        if (i >= input.size() || input[i] != '}') fail("unterminated '{'");
        // Tested after the syntax, so a malformed placeholder is reported as such even when its
        // index is also out of range.
        if (index >= result.size()) fail("argument index out of range");
        const std::string& text = result[index].text();
        // Width counts chars, and longer text is never cut: "{0,5}" with "ab" gives three spaces
        // and "ab".
        std::size_t pad = static_cast<std::size_t>(std::labs(width));
        if (text.size() < pad && width > 0) out.append(pad - text.size(), ' ');
        out += text;
        if (text.size() < pad && width < 0) out.append(pad - text.size(), ' ');
    }
    return out;
}

std::string String::color(std::string_view stringInput, const engine::Color& colour) {
    std::string hex = channelHex(Int::round(colour.r * 255)) + channelHex(Int::round(colour.g * 255)) +
                      channelHex(Int::round(colour.b * 255)) + channelHex(Int::round(colour.a * 255));
    return color(stringInput, hex);
}

std::string String::color(std::string_view value, const engine::Color32& colour) {
    return color(value, toHex(colour.r) + toHex(colour.g) + toHex(colour.b) + toHex(colour.a));
}

// The text is argument 0 and the colour argument 1, although the colour comes first in the
// template.
std::string String::color(std::string_view value, std::string_view color) {
    return format("<color=#{1}>{0}</color>", value, color);
}

// Digits are taken from the low end and put in front: 26 gives "a", then "1", so "1a". The last
// digit is written after the loop, so 0 still yields one digit before padding to "00".
std::string String::toHex(int value, std::string_view result) {
    unsigned v = static_cast<unsigned>(value);
    std::string digits;
    while (v > 15) {
        digits.insert(0, getHexString(static_cast<int>(v % 16)));
        v /= 16;
    }
    digits.insert(0, getHexString(static_cast<int>(v)));
    if (digits.size() < 2) digits.insert(0, "0");
    digits += result;
    return digits;
}

std::string String::getHexString(int value, bool doubleZero) {
    // The check also guards the table index below.
    if (value < 0 || value > 15)
        throw std::out_of_range("getHexString: " + std::to_string(value) + " is not a digit");
    if (value == 0 && doubleZero) return "00";
    return std::string(1, "0123456789abcdef"[value]);
}

std::string String::insert(std::string_view value, std::string_view before, std::string_view after) {
    std::string out(before);
    out += value;
    out += after;
    return out;
}

std::string String::insertBefore(std::string_view value, std::string_view insertor) {
    return insert(value, insertor, "");
}

std::string String::insertAfter(std::string_view value, std::string_view insertor) {
    return insert(value, "", insertor);
}

std::string String::endline(std::string_view value) {
    return insert(value, "", "\n");
}

std::string String::toCurrency(double value, std::span<const CurrencyFormatter> formats) {
    return currencyText(std::round(value), formats);
}

std::string String::toCurrency(int value, std::span<const CurrencyFormatter> formats) {
    return currencyText(static_cast<double>(value), formats);
}

} // namespace Vesk
