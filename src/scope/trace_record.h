#pragma once

#include <array>
#include <cstdint>

#include "drivers/data_agilent.h"
#include "drivers/sample_decoding.h"
#include "drivers/voie_osc.h"
#include "scope/params_trace.h"

// What the trace view reads from one acquisition, the driver's current one or a stored copy:
// a view over its channels, never a copy. Every index it hands out stays inside the code arrays,
// whatever counts the acquisition holds.
struct TraceRecord {
    int nbrePoints = 0;
    int debut = 0;
    int fin = 0;
    int codage = kCodageOctet;
    bool infiniVision = false;
    bool rigolDSZ = false;
    std::array<bool, 2> active{};
    const VoiesOsc* voies = nullptr;

    // A stored copy; its channels are all drawn (a copy keeps no display flags).
    static TraceRecord de(const TDataAgilent& data);

    // Number of samples that hold data of this acquisition (0..kSamplesPerChannel).
    int nombre() const;
    // The stretch debut..fin, limited to the samples that hold data; empty when premier > dernier.
    int premier() const;
    int dernier() const;

    // Code of sample i of channel voie (1 or 2); 0 outside the record.
    std::int32_t code(int voie, int i) const;

    // The state of a code under this acquisition's coding.
    Terreur isOK(std::int32_t z) const { return etatCode(codage, z); }

    FormatCodes format() const;

    // Volts of an arbitrary code of a channel, as the driver converts it: NaN only for the
    // InfiniiVision hole and clipped-high codes.
    double valeurVolt(int voie, int code) const;

    // The code of 0 V on a channel.
    int zero(int voie) const;
};
