#pragma once

// The 1-2-5 ladder of oscilloscope scales (..., 0.1, 0.2, 0.5, 1, 2, 5, 10, ...).
// Every function takes x > 0 and gives NaN for zero, negative, infinite or NaN input. Values that
// lie on the ladder up to rounding noise (2.0000000000000004) count as that ladder value.

// The leading digit d of x decides: 1 -> 1, 2 -> 2, 3..5 -> 5, 6..9 -> 10.
double arrondi125(double x);
// The smallest ladder value not below x.
double arrondi125Sup(double x);
// The largest ladder value not above x.
double arrondi125Inf(double x);
// One step along the ladder: arrondi125(2x) upwards, arrondi125(x/2) downwards.
double pas125Voisin(bool up, double x);
// The next ladder value above the leading digit: 1 -> 2, 1.5 -> 2, 2 -> 5, 5 -> 10.
double pas125Superieur(double x);
// Volts per division that hold the peak-to-peak swing of a sine of RMS value veff in 8 divisions.
double calibreTension(double veff);
// Seconds per division that show two periods of frequency f over 10 divisions.
double calibreTemps(double frequence);

namespace quantities {

// The largest integer not above x, saturated to the int range; 0 for NaN (so that a missing
// value can never become an out-of-range index).
int floor(double x);

}  // namespace quantities
