#pragma once

#include <cmath>

namespace orvanta {

// Every position and size of a report design is in tenths of a millimetre
// (a double). During a print run the running vertical position and every band
// height are whole tenths.

inline constexpr double kTenthsPerInch = 254.0;
inline constexpr double kTenthsPerPoint = 254.0 / 72.0;

// The nearest whole tenth, a half going to the even neighbour (63.5 -> 64,
// 42.5 -> 42), whatever the floating-point rounding mode is.
inline double roundTenths(double tenths)
{
    const double down = std::floor(tenths);
    const double diff = tenths - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

}  // namespace orvanta
