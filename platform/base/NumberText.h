#pragma once
// Numbers read from and written as text, the way the platform's string and number values do it.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// After leading white space: "Y", "y", "T" or "t", or a number whose first significant digit is
// 1-9 (a sign and leading zeros are skipped). Anything after that is ignored.
bool boolValue(std::string_view text);
// The leading decimal integer: white space, an optional sign, digits; the rest is ignored. 0 when
// there are no digits; saturates at the int64 limits.
int64_t integerValue(std::string_view text);
// The leading decimal number: white space, a sign, digits with an optional fraction and
// exponent; the rest is ignored. 0 when there is no number.
double doubleValue(std::string_view text);
// A double truncated toward zero, saturating at the int64 limits; NaN gives 0.
int64_t clampToInteger(double value);
// The shortest text that reads back as the same double, laid out like "%.17g" would be: fixed
// notation for exponents -4..16 ("3", "0.1"), else scientific ("1e+20"); "nan", "inf", "-inf".
std::string describeNumber(double value);

}  // namespace base
