// Decimal number text as the script readers convert it: the longest prefix that forms a number is
// taken and the rest ignored, as the C runtime's atoi/atof do, but independent of the locale and
// without undefined behaviour for out-of-range text.
#pragma once

#include <string_view>

namespace gmlib {

// Optional '-', then decimal digits. No digits gives 0; values beyond the int range saturate.
int DecimalToInt(std::string_view text);

// Optional '-', digits, optional '.' and digits. No digits gives 0; values beyond the float
// range give an infinity, values below its smallest denormal give zero.
float DecimalToFloat(std::string_view text);

}  // namespace gmlib
