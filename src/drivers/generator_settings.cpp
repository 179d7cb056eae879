/*
 * Clamps a requested generator frequency or RMS amplitude, keeping the stored value when the
 * request is NaN.
 */
#include "drivers/generator_settings.h"

#include <cmath>

double frequenceBornee(double x, double actuelle) {
    if (std::isnan(x)) return actuelle;
    if (x > kFrequenceMax) x = kFrequenceMax;
    if (x < kFrequenceMin) x = kFrequenceMin;
    return x;
}

double veffBornee(double x, double veffMax, double actuelle) {
    if (std::isnan(x)) return actuelle;
    // The upper bound is applied first, so a veffMax below kVeffMin still gives kVeffMin.
    if (x > veffMax) x = veffMax;
    if (x < kVeffMin) x = kVeffMin;
    return x;
}
