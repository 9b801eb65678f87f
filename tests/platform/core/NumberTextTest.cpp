/*
 * Pins down how numbers turn into text and back, and how the seeded generator behaves. Tables pair
 * each input with its result, an empty optional standing for a refused parse. The generator is
 * both a source of values for the round trip and a subject of its own test, and is seeded first
 * each time so that runs repeat.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/core/NumberText.h"
#include "platform/core/Random.h"

using namespace engine;

TEST(NumberText, ParsesIntegersStrictly) {
    // Blanks around the number are allowed, blanks inside are not. 2147483648 is one past the
    // largest int and is refused, not wrapped.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"-12", -12},
        {" +7 ", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"", {}},
        {"1.0", {}},
        {"x", {}},
        {"1 2", {}},
        {"--1", {}},
        {"+", {}},
    };
    for (auto& [text, expected] : cases)
        EXPECT_EQ(NumberText::ParseInt32(text), expected) << text;
}

TEST(NumberText, ParsesFloatsUnderTheFixedCulture) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"1.5", 1.5f}, {" -0.25 ", -0.25f}, {"3-", -3.0f}, {"$2.5", 2.5f}, {"1,000.5", 1000.5f}, {".5", 0.5f},
        {"7.", 7.0f},  {"1E-05", {}},       {"(1)", {}},   {"1.2.3", {}},  {"abc", {}},          {"", {}},
        {"--1", {}},   {"1e5", {}},
    };
    for (auto& [text, expected] : cases)
        EXPECT_EQ(NumberText::ParseFloat(text), expected) << text;
}

TEST(NumberText, FormatsFloatsInTheShortestRoundTripForm) {
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5"},       {0.1f, "0.1"},
        {1e-5f, "1E-05"},    {100.0f, "100"},
        {-2.25f, "-2.25"},   {0.0f, "0"},
        {1e15f, "1E+15"},    {123456.7f, "123456.7"},
        {0.0001f, "0.0001"}, {3.4028235e38f, "3.4028235E+38"},
    };
    for (auto& [value, text] : cases)
        EXPECT_EQ(NumberText::FormatFloat(value), text);
    Random::Seed(7);
    for (int i = 0; i < 2000; ++i) {
        // The int range leaves out its upper bound, so the divisor runs from 1 to 2^19 = 524288
        // and spreads the values over many magnitudes.
        float v = Random::Range(-1e6f, 1e6f) / static_cast<float>(1 << Random::Range(0, 20));
        auto back = NumberText::ParseFloat(NumberText::FormatFloat(v));
        // ParseFloat refuses exponents, so values written with an E are left out.
        if (NumberText::FormatFloat(v).find('E') != std::string::npos) continue;
        ASSERT_TRUE(back.has_value()) << NumberText::FormatFloat(v);
        // Compares bits, since == would take -0 for 0.
        EXPECT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << NumberText::FormatFloat(v);
    }
}

TEST(NumberText, FormatsFixedDecimalsAndCompositePatterns) {
    EXPECT_EQ(NumberText::FormatFixed(46.0, 0), "46");
    EXPECT_EQ(NumberText::FormatFixed(2.5, 0), "3");
    // Halves round away from zero, on both sides.
    EXPECT_EQ(NumberText::FormatFixed(-2.5, 0), "-3");
    // A result of zero loses its minus sign.
    EXPECT_EQ(NumberText::FormatFixed(-0.2, 0), "0");
    EXPECT_EQ(NumberText::Format("Count: {0}", {"5"}), "Count: 5");
    EXPECT_EQ(NumberText::Format("angle {0} | power {1} {{x}}", {"1", "2"}), "angle 1 | power 2 {x}");
}

TEST(RandomNumbers, StayInTheirRangesAndRepeatForASeed) {
    Random::Seed(42);
    std::vector<float> first;
    bool sawMin = false;
    for (int i = 0; i < 5000; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // The float range may return its upper bound; the int range below may not.
        ASSERT_LE(f, 1.0f);
        int n = Random::Range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6);
        sawMin |= n == 3;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(42);
    for (int i = 0; i < 10; ++i)
        first.push_back(Random::Range(-1.0f, 1.0f));
    Random::Seed(42);
    for (float f : first)
        EXPECT_EQ(Random::Range(-1.0f, 1.0f), f);
}
