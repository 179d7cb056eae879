/*
 * Holds the per-family decoding rules: the volts formula, the codes that carry no voltage, the
 * error state of a code under a coding, and the code of 0 V. roundHalfEven is the shared integer
 * conversion.
 */
#include "drivers/sample_decoding.h"

#include <climits>
#include <cmath>

double voltsOfCode(CodeFamily family, const TvoieOsc& voie, int code) {
    const double c = code;
    switch (family) {
        case CodeFamily::InfiniiVision:
            return (c - voie.Reference) * voie.Increment + voie.Origine;
        case CodeFamily::RigolDS1000Z:
            return (c - voie.Reference - voie.Origine) * voie.Increment;
        case CodeFamily::Classic:
            break;
    }
    // Classic codes run inverted: Reference 128, Increment 0.01, Origine 0 turn code 100 into 0.28
    // V.
    return (voie.Reference - c) * voie.Increment - voie.Origine;
}

bool isNoValueCode(CodeFamily family, int code) {
    switch (family) {
        case CodeFamily::InfiniiVision:
            return code == 0 || code == 65535;
        case CodeFamily::RigolDS1000Z:
            return code == 0 || code == 255;
        case CodeFamily::Classic:
            break;
    }
    return false;
}

Terreur etatCode(int codage, int z) {
    // Byte coding: 0 and 255 are the low and high limits; word coding: 0 is a hole, 1 low and
    // 65535 high.
    if (codage == kCodageOctet) {
        if (z == 0) return erLow;
        if (z == 255) return erHigh;
        return erNo;
    }
    if (codage == kCodageMot) {
        if (z == 0) return erHole;
        if (z == 1) return erLow;
        if (z == 65535) return erHigh;
        return erNo;
    }
    return erNo;
}

int roundHalfEven(double x) {
    if (std::isnan(x)) return 0;
    // Clamping before the cast keeps an out-of-range value from an undefined conversion.
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(x));
}

int zeroCode(CodeFamily family, const TvoieOsc& voie) {
    // Example for InfiniiVision: Reference 128, Origine 0.5, Increment 0.01 give 128 - 50 = 78. An
    // Increment of 0 makes z infinite or NaN and selects the fallback.
    const double z = family == CodeFamily::InfiniiVision
                         ? voie.Reference - voie.Origine / voie.Increment
                         : voie.Origine / voie.Increment + voie.Reference;
    if (std::isfinite(z)) return roundHalfEven(z);
    return std::isfinite(voie.Reference) ? roundHalfEven(voie.Reference) : 0;
}
