/*
 * Checks the engine's float math in three ways: against the C library's double results within one
 * representable step, against digests of exact result bits, and against a table of edge values.
 * Inputs come from a generator with a fixed seed, so a failure repeats and the digests cover the
 * same arguments on every machine. The digests work on raw bits and so tell -0 from +0, which Ulps
 * counts as equal. Changing the seed, the number or order of draws, the scales or the order of the
 * mixed calls changes the digests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/PortableMath.h"

namespace pm = engine::PortableMath;

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Distance in representable floats; NaN only matches NaN.
std::int64_t Ulps(float a, float b) {
    // A single NaN counts as 2^30 steps, far over the limits of 0 and 1 used below, so it fails
    // the check instead of slipping through a comparison.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : 1 << 30;
    auto order = [](float f) {
        auto i = static_cast<std::int32_t>(Bits(f));
        // Float bits are sign and magnitude, so among negatives a larger integer means a smaller
        // value. Subtracting from INT32_MIN mirrors them below zero: the negative nearest to zero,
        // INT32_MIN + 1 as an integer, becomes -1, and -0 becomes 0 like +0. The 64-bit type keeps
        // the difference of two distant values from overflowing.
        return i < 0 ? std::int64_t{INT32_MIN} - i : std::int64_t{i};
    };
    return std::llabs(order(a) - order(b));
}

// A fixed stream of floats in [0, 1), the same on every machine.
struct Floats {
    std::uint32_t state = 12345;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 23 bits of the state become the mantissa under the exponent of 1.0, a float in
        // [1, 2); taking 1 away is exact and leaves [0, 1). The low bits, which repeat soonest in
        // this kind of generator, are shifted out.
        std::uint32_t u = (state >> 9) | 0x3f800000u;
        float f = 0;
        std::memcpy(&f, &u, sizeof f);
        return f - 1.0f;
    }
};

// The references are the C library's double functions: its float ones are PortableMath's in this
// program (LibmFloat.cpp).
struct Function {
    const char* name;
    float (*portable)(float);
    // The pointer type picks the double overload from the std set.
    double (*reference)(double);
    float low, high;
};

// Exp's range stops short of underflow to 0 and of overflow to infinity, so the table compares
// finite, nonzero results there.
const Function kFunctions[] = {
    {"Sin", pm::Sin, std::sin, -200, 200},   {"Cos", pm::Cos, std::cos, -200, 200},
    {"Tan", pm::Tan, std::tan, -20, 20},     {"Asin", pm::Asin, std::asin, -1, 1},
    {"Acos", pm::Acos, std::acos, -1, 1},    {"Atan", pm::Atan, std::atan, -100, 100},
    {"Exp", pm::Exp, std::exp, -103, 88.7f}, {"Log", pm::Log, std::log, 0, 1e6f},
};

}  // namespace

TEST(PortableMath, EachFunctionIsWithinOneUlpOfTheDoubleResultRounded) {
    Floats floats;
    for (const Function& f : kFunctions) {
        std::int64_t worst = 0;
        for (int i = 0; i < 20000; ++i) {
            float x = f.low + (f.high - f.low) * floats.Next();
            if (i % 4 == 0) x *= 1e-3f;  // small arguments too, where series and reductions meet
            worst = std::max(worst, Ulps(f.portable(x), static_cast<float>(f.reference(x))));
        }
        EXPECT_LE(worst, 1) << f.name;
    }
    std::int64_t worstAtan2 = 0, worstPow = 0;
    for (int i = 0; i < 20000; ++i) {
        float y = 20 * floats.Next() - 10, x = 20 * floats.Next() - 10;
        // The braces convert to double without narrowing and so select the double overload as the
        // reference.
        worstAtan2 =
            std::max(worstAtan2, Ulps(pm::Atan2(y, x), static_cast<float>(std::atan2(double{y}, double{x}))));
        // Small bases with large powers leave the float range on purpose: 0.01 to the 25th is
        // 1e-50, which rounds to 0, and to the -25th it is infinity. The function has to give the
        // same.
        float base = 3 * floats.Next(), power = 60 * floats.Next() - 30;
        worstPow = std::max(
            worstPow, Ulps(pm::Pow(base, power), static_cast<float>(std::pow(double{base}, double{power}))));
    }
    EXPECT_LE(worstAtan2, 1);
    EXPECT_LE(worstPow, 1);
}

// Recorded on x86_64; the aarch64 build (scripts/cross-arm64) must reproduce it bit for bit. A fused
// multiply-add or a call into the C library inside PortableMath changes it on one of them.
TEST(PortableMath, GivesTheSameBitsOnEveryArchitecture) {
    std::uint64_t digest = 1469598103934665603ull;
    // The multiplier is odd, so each step maps different digests to different digests: one result
    // that differs in one bit cannot cancel out later by itself.
    auto mix = [&digest](float f) { digest = (digest ^ Bits(f)) * 1099511628211ull; };
    Floats floats;
    const float scales[] = {1000, 10, 1, 0.01f, 100};
    for (int i = 0; i < 50000; ++i) {
        float a = floats.Next(), b = floats.Next();
        float x = (2 * a - 1) * scales[i % 5];
        mix(pm::Sin(x));
        mix(pm::Cos(x));
        mix(pm::Tan(x));
        // Arguments are fitted to each function: Asin and Acos stay in [-1, 1), Exp gets at most
        // 80 in size, and Pow a base that is not negative. This keeps NaN, whose bits may differ
        // between processors, out of the digest.
        mix(pm::Asin(2 * a - 1));
        mix(pm::Acos(2 * b - 1));
        mix(pm::Atan(x));
        mix(pm::Atan2(x, 2 * b - 1));
        mix(pm::Exp(0.08f * x));
        mix(pm::Log(100 * a));
        mix(pm::Pow(3 * a, 0.05f * x));
    }
    EXPECT_EQ(digest, 0xc7e1c471a979fc6dull);
}

// Recorded before sine and cosine took one kernel each: every quadrant, both signs, zeros, arguments
// near multiples of pi/2 and large ones, and SinCos agreeing with Sin and Cos bit for bit.
TEST(PortableMath, SineAndCosineKeepTheirBitsAcrossQuadrants) {
    std::uint64_t digest = 1469598103934665603ull;
    auto mix = [&digest](float f) { digest = (digest ^ Bits(f)) * 1099511628211ull; };
    Floats floats;
    const float scales[] = {0, 1e-6f, 0.5f, 1.6f, 3.2f, 7, 50, 400, 1e5f, 1e9f};
    bool agree = true;
    for (int i = 0; i < 200000; ++i) {
        float x = (2 * floats.Next() - 1) * scales[i % 10];
        // Replaces the argument with 0 to 63 quarter turns, where sine or cosine is near zero and
        // an inexact reduction shows most; i = 7 gives about 10.9956. The draw above is taken all
        // the same, so later arguments keep their place in the stream.
        if (i % 7 == 0) x = static_cast<float>(i % 64) * 1.5707964f;
        if (i == 1) x = -0.0f;
        float s = 0, c = 0;
        pm::SinCos(x, &s, &c);
        // Compared as bits, so that a zero of the wrong sign counts as a disagreement.
        agree = agree && Bits(s) == Bits(pm::Sin(x)) && Bits(c) == Bits(pm::Cos(x));
        mix(s);
        mix(c);
    }
    EXPECT_TRUE(agree);
    EXPECT_EQ(digest, 0x6a9725d15bd9f117ull);
}

TEST(PortableMath, EdgesAreTheCLibrarys) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = 3.14159265f, halfPi = 1.57079633f;
    struct Case {
        const char* what;
        float got, want;
    };
    // Signed zeros choose the side of Atan2 and the sign of an infinite Pow, arguments outside the
    // domain give NaN, and results too large give infinity: e to the 89th is about 4.5e38, over
    // the largest float at about 3.4e38.
    const Case cases[] = {
        {"Sin(-0)", pm::Sin(-0.0f), -0.0f},
        {"Sin(inf)", pm::Sin(inf), nan},
        {"Cos(0)", pm::Cos(0), 1},
        {"Cos(nan)", pm::Cos(nan), nan},
        {"Tan(-0)", pm::Tan(-0.0f), -0.0f},
        {"Asin(1)", pm::Asin(1), halfPi},
        {"Asin(-0)", pm::Asin(-0.0f), -0.0f},
        {"Asin(1.5)", pm::Asin(1.5f), nan},
        {"Acos(1)", pm::Acos(1), 0},
        {"Acos(-1)", pm::Acos(-1), pi},
        {"Atan(-inf)", pm::Atan(-inf), -halfPi},
        {"Atan2(0, -0)", pm::Atan2(0.0f, -0.0f), pi},
        {"Atan2(-0, -1)", pm::Atan2(-0.0f, -1), -pi},
        {"Atan2(-0, 1)", pm::Atan2(-0.0f, 1), -0.0f},
        {"Atan2(1, 0)", pm::Atan2(1, 0), halfPi},
        {"Atan2(inf, -inf)", pm::Atan2(inf, -inf), 3 * pi / 4},
        {"Atan2(-3, inf)", pm::Atan2(-3, inf), -0.0f},
        {"Exp(0)", pm::Exp(0), 1},
        {"Exp(89)", pm::Exp(89), inf},
        {"Exp(-inf)", pm::Exp(-inf), 0},
        {"Exp(-200)", pm::Exp(-200), 0},
        {"Log(1)", pm::Log(1), 0},
        {"Log(0)", pm::Log(0), -inf},
        {"Log(-1)", pm::Log(-1), nan},
        {"Log(inf)", pm::Log(inf), inf},
        {"Pow(nan, 0)", pm::Pow(nan, 0), 1},
        {"Pow(1, nan)", pm::Pow(1, nan), 1},
        {"Pow(2, 10)", pm::Pow(2, 10), 1024},
        {"Pow(-2, 3)", pm::Pow(-2, 3), -8},
        {"Pow(-2, 0.5)", pm::Pow(-2, 0.5f), nan},
        {"Pow(-0, -3)", pm::Pow(-0.0f, -3), -inf},
        {"Pow(-0, 3)", pm::Pow(-0.0f, 3), -0.0f},
        {"Pow(0, -2)", pm::Pow(0, -2), inf},
        {"Pow(-1, inf)", pm::Pow(-1, inf), 1},
        {"Pow(0.5, inf)", pm::Pow(0.5f, inf), 0},
        {"Pow(-inf, 3)", pm::Pow(-inf, 3), -inf},
        {"Pow(-inf, -2)", pm::Pow(-inf, -2), 0},
        {"Pow(10, 39)", pm::Pow(10, 39), inf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ulps(c.got, c.want), 0) << c.what << " gave " << c.got << ", not " << c.want;
        // Ulps takes +0 and -0 for the same value, so the sign needs its own check. A wanted -0
        // enters here too, because -0 == 0.
        if (c.want == 0) {
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": sign of zero";
        }
    }
    float sine = 0, cosine = 0;
    pm::SinCos(2, &sine, &cosine);
    EXPECT_EQ(Bits(sine), Bits(pm::Sin(2)));
    EXPECT_EQ(Bits(cosine), Bits(pm::Cos(2)));
}
