#pragma once

#include "drivers/sample_decoding.h"
#include "drivers/voie_osc.h"

// A stored copy of one acquisition, kept by a window as a curve. It decodes its own codes with
// the family it was taken from; unlike the live driver it turns Rigol DS1000Z codes 0 and 255
// into voltages like any other code (only the InfiniiVision hole and clip codes give NaN).
class TDataAgilent {
  public:
    TDataAgilent() = default;

    indiceVecteurOsc debut = 0;
    indiceVecteurOsc fin = 0;
    VoiesOsc voies;
    std::int32_t NbrePoints = 0;
    std::int32_t codage = kCodageOctet;
    bool infiniVision = false;
    bool RigolDSZ = false;

    // Volts of sample i of channel voie; NaN for an InfiniiVision hole or clip code and for an
    // index outside the record array.
    double GetValeur(indiceVoieOsc voie, int i) const;

    Terreur isOK(int z) const { return etatCode(codage, z); }
};
