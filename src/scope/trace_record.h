#pragma once

#include <array>
#include <cstdint>

#include "scope/drivers_standin.h"
#include "scope/params_trace.h"

// What the trace view reads from one acquisition, the driver's current one or a stored copy:
// a view over its codes, never a copy. Every index it hands out stays inside the code arrays,
// whatever counts the acquisition holds.
struct TraceRecord {
    int nbrePoints = 0;
    int debut = 0;
    int fin = 0;
    int codage = kCodageOctet;
    bool infiniVision = false;
    bool rigolDSZ = false;
    std::array<bool, 2> active{};
    std::array<const std::int32_t*, 2> codes{};  // kSamplesPerChannel entries each, or null

    // Number of samples that hold data of this acquisition (0..kSamplesPerChannel).
    int nombre() const;
    // The stretch debut..fin, limited to the samples that hold data; empty when premier > dernier.
    int premier() const;
    int dernier() const;

    // Code of sample i of channel voie (1 or 2); 0 outside the record.
    std::int32_t code(int voie, int i) const;

    // The state of a code under this acquisition's coding.
    Terreur isOK(std::int32_t z) const;

    FormatCodes format() const;
};
