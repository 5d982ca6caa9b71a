#pragma once
// Rounding shared by the print and preview renderers, so both place pixels alike.

#include <cmath>

namespace zelvor {

// Nearest integer, exact halves to the even neighbour (the default rounding
// mode: to nearest, ties to even).
inline long long round_half_even(double value)
{
    return static_cast<long long>(std::nearbyint(value));
}

}  // namespace zelvor
