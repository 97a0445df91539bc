#pragma once
// Angle constants of the geometry kit. They are rounded to single precision even where
// they enter double-precision arithmetic, so shapes come out exactly as the kit's
// single-precision reference values.

namespace plexal {

inline constexpr double kPi = static_cast<double>(3.1415927f);
inline constexpr double kHalfPi = static_cast<double>(1.5707964f);
inline constexpr double kQuarterPi = static_cast<double>(0.7853982f);
inline constexpr double kSixthPi = static_cast<double>(0.5235988f);
// Degrees to radians: pi / 180 rounded to single precision.
inline constexpr double kDegToRad = static_cast<double>(0.017453292f);

}  // namespace plexal
