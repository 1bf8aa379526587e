// Float texts go through {fmt} on both builds (the web build's library has no float to_chars); they
// must be exactly the texts std::to_chars writes here, so saves and records keep their bytes.
#include "engine/core/Portability.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

template <class F>
void ExpectSameTexts(F v) {
    char want[80], got[80];
    auto r = std::to_chars(want, want + sizeof want, v);
    *r.ptr = '\0';
    engine::ShortestText(got, v);
    EXPECT_STREQ(got, want);
    r = std::to_chars(want, want + sizeof want, v, std::chars_format::scientific);
    *r.ptr = '\0';
    engine::ShortestScientific(got, v);
    EXPECT_STREQ(got, want);
}

TEST(PortabilityTest, FloatTextsMatchToCharsAtTheEdges) {
    using LF = std::numeric_limits<float>;
    using LD = std::numeric_limits<double>;
    for (float f : {0.f, -0.f, 1.f, -1.5f, 0.1f, 1e-5f, 1e-4f, 123456789.f, 16777216.f, 1e7f, 1e8f, 1e20f,
                    397605984.f, 1234.5f, LF::max(), LF::min(), LF::denorm_min(), LF::lowest()})
        ExpectSameTexts(f);
    for (double d : {0., 1., 0.1, 1e15, 1e16, 1e17, 1e21, 1e22, 1e300, 123456789012345678., LD::max(),
                     LD::min(), LD::denorm_min()})
        ExpectSameTexts(d);
}

TEST(PortabilityTest, FloatTextsMatchToCharsOverRandomBitPatterns) {
    std::mt19937_64 rng(17);
    for (int i = 0; i < 100000 && !HasFailure(); ++i) {
        const std::uint64_t bits = rng();
        const float f = engine::BitCast<float>(std::uint32_t(bits));
        const double d = engine::BitCast<double>(bits);
        if (std::isfinite(f)) ExpectSameTexts(f);
        if (std::isfinite(d)) ExpectSameTexts(d);
        ExpectSameTexts(float(int(bits % 2000001) - 1000000) / float(1 + (bits >> 40) % 1000));
    }
}

} // namespace
