#pragma once

// Limits shared by the external generator and the oscilloscopes' built-in one. A request out
// of range is clamped without a message; NaN leaves the stored value as it was.
inline constexpr double kFrequenceMin = 1.0;    // hertz
inline constexpr double kFrequenceMax = 1.0e7;  // hertz
inline constexpr double kVeffMin = 0.02;        // RMS volts

// The frequency to store for a request x, given the value stored now.
double frequenceBornee(double x, double actuelle);
// The RMS amplitude to store for a request x: at most veffMax, then at least kVeffMin.
double veffBornee(double x, double veffMax, double actuelle);
