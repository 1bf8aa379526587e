#pragma once
// The few places where the web build's compiler and standard library (clang 14 with its libc++) differ
// from the desktop's. Both builds go through these, so that where bytes are written they are the same.
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Coroutines: clang 14's libc++ has them only as <experimental/coroutine>; its compiler looks them up
// there. The names are brought into std so the engine spells them one way.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif

#include <fmt/format.h>

// Symmetric transfer between coroutines (await_suspend returning the next handle) compiles to tail
// calls, which wasm has only as an extension that older phone browsers lack. There, the routine
// scheduler resumes the next coroutine itself (see engine/core/Routine.cpp).
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define BRAWL_SYMMETRIC_TRANSFER 0
#else
#define BRAWL_SYMMETRIC_TRANSFER 1
#endif

namespace engine {

/// std::bit_cast, which clang 14's libc++ lacks.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> &&
                  std::is_trivially_copyable_v<To>);
    return __builtin_bit_cast(To, from);
}

/// The shortest round-trip digits of a finite `value` in scientific notation ("-1.2345e+07", as
/// std::to_chars with chars_format::scientific writes them), into `out` (at least 40 chars), terminated.
template <class F>
char* ShortestScientific(char* out, F value) {
    char text[48];
    *fmt::format_to(text, "{}", value) = '\0';
    const char* p = text;
    char* o = out;
    if (*p == '-') *o++ = *p++;
    // Collect the significant digits and where the decimal point falls among them.
    char digits[40];
    int n = 0, pointAt = -1, leadingZeros = 0, exponent = 0;
    bool seenNonZero = false;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            pointAt = n;
            continue;
        }
        if (!seenNonZero && *p == '0') {
            if (pointAt >= 0) ++leadingZeros;
            continue;
        }
        seenNonZero = true;
        digits[n++] = *p;
    }
    if (*p == 'e') exponent = std::atoi(p + 1);
    if (n == 0) digits[n++] = '0';
    const int intDigits = pointAt >= 0 ? pointAt : n;
    exponent += pointAt >= 0 && pointAt == 0 ? -leadingZeros - 1 : intDigits - 1;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    *o++ = digits[0];
    if (n > 1) {
        *o++ = '.';
        for (int i = 1; i < n; ++i)
            *o++ = digits[i];
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100) *o++ = char('0' + e / 100);
    *o++ = char('0' + e / 10 % 10);
    *o++ = char('0' + e % 10);
    *o = '\0';
    return o;
}

/// The text std::to_chars(first, last, value) writes for a finite value: the shortest digits that read
/// back as `value`, in fixed notation unless scientific is shorter (a whole number in fixed notation
/// shows its exact value). Into `out` (at least 64 chars), terminated; returns its end.
template <class F>
char* ShortestText(char* out, F value) {
    char sci[48];
    char* sciEnd = ShortestScientific(sci, value);
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[40];
    int n = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    const int exponent = std::atoi(p + 1);
    int fixedLength;
    if (exponent >= 0)
        fixedLength = n - 1 <= exponent ? exponent + 1 : n + 1;
    else
        fixedLength = 2 + (-exponent - 1) + n;
    const int sciLength = int(sciEnd - sci) - (negative ? 1 : 0);
    if (sciLength < fixedLength) {
        std::memcpy(out, sci, std::size_t(sciEnd - sci) + 1);
        return out + (sciEnd - sci);
    }
    char* o = out;
    if (exponent >= 0 && n - 1 <= exponent) {
        o = fmt::format_to(o, "{:.0f}", value); // a whole number: its exact digits
    } else {
        if (negative) *o++ = '-';
        if (exponent >= 0) {
            for (int i = 0; i < n; ++i) {
                if (i == exponent + 1) *o++ = '.';
                *o++ = digits[i];
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                *o++ = '0';
            for (int i = 0; i < n; ++i)
                *o++ = digits[i];
        }
    }
    *o = '\0';
    return o;
}

} // namespace engine
