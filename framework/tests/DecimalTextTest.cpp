/*
 * Checks the locale-free decimal parsers. Each one reads the longest leading number and ignores
 * the rest, and text with no digits gives zero. Integers out of range are clamped to INT_MIN or
 * INT_MAX.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "framework/DecimalText.h"

namespace {

TEST(DecimalText, IntTakesLeadingNumberAndSaturates) {
    const struct {
        std::string text;
        int value;
    } cases[] = {
        {"12", 12},
        {"-12", -12},
        {"-", 0},
        {"", 0},
        {"7x", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"00042", 42},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, gmlib::DecimalToInt(c.text)) << c.text;
}

// No exponent is read, so "1e5" stops at the 'e'. 16777217 is one past float's exact integer range
// and rounds to 16777216. 400 leading zeros do no harm, while a digit 401 places after the point
// underflows to a zero that keeps its sign.
TEST(DecimalText, FloatTakesLeadingNumberWithoutLocaleOrOverflow) {
    const struct {
        std::string text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},
        {"3.", 3.0f},
        {"-.5", -0.5f},
        {".", 0.0f},
        {"-", 0.0f},
        {"1.5.7", 1.5f},
        {"1e5", 1.0f},
        {"0.1", 0.1f},
        {"16777217.0", 16777216.0f},
        {std::string(400, '0') + "1.25", 1.25f},
        {"0." + std::string(400, '0') + "1", 0.0f},
        {"-0." + std::string(400, '0') + "1", -0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, gmlib::DecimalToFloat(c.text)) << c.text;
    // Too many digits give infinity rather than the largest finite float.
    EXPECT_EQ(INFINITY, gmlib::DecimalToFloat("1" + std::string(400, '0')));
    EXPECT_EQ(-INFINITY, gmlib::DecimalToFloat("-1" + std::string(50, '0') + ".5"));
}

}  // namespace
