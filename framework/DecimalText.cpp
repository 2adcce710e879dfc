#include "framework/DecimalText.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "framework/CharClass.h"

namespace gmlib {

namespace {

using ascii::IsDigit;

// Skips a leading '-' and says whether there was one.
bool TakeMinus(std::string_view text, std::size_t& i) {
    if (i < text.size() && text[i] == '-') {
        ++i;
        return true;
    }
    return false;
}

}  // namespace

int DecimalToInt(std::string_view text) {
    std::size_t i = 0;
    const bool negative = TakeMinus(text, i);
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float DecimalToFloat(std::string_view text) {
    std::size_t i = 0;
    const bool negative = TakeMinus(text, i);
    const std::size_t start = i;
    bool nonZeroInteger = false;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonZeroInteger |= text[i] != '0';
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0f;

    double value = 0.0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        value = nonZeroInteger ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (negative) value = -value;
    // Narrowing a finite double beyond the float range is undefined; atof-then-float gives infinity.
    if (std::fabs(value) > FLT_MAX) return std::copysign(std::numeric_limits<float>::infinity(), value);
    return static_cast<float>(value);
}

}  // namespace gmlib
