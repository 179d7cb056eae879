/*
 * Turns a stored channel code back into volts with the family recorded at acquisition time, giving
 * NaN outside the record or for InfiniiVision no-value codes.
 */
#include "drivers/data_agilent.h"

#include <limits>

double TDataAgilent::GetValeur(indiceVoieOsc voie, int i) const {
    if (i < 0 || i >= kSamplesPerChannel) return std::numeric_limits<double>::quiet_NaN();
    const TvoieOsc& v = voies[voie];
    const int c = v.code(i);
    const CodeFamily family = codeFamilyOf(infiniVision, RigolDSZ);
    // The family test makes Rigol DS1000Z codes 0 and 255 decode as ordinary voltages.
    if (family == CodeFamily::InfiniiVision && isNoValueCode(family, c))
        return std::numeric_limits<double>::quiet_NaN();
    return voltsOfCode(family, v, c);
}
