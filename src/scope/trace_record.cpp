#include "scope/trace_record.h"

#include <algorithm>

int TraceRecord::nombre() const {
    return std::clamp(nbrePoints, 0, kSamplesPerChannel);
}

int TraceRecord::premier() const {
    return std::max(debut, 0);
}

int TraceRecord::dernier() const {
    return std::min(fin, nombre() - 1);
}

std::int32_t TraceRecord::code(int voie, int i) const {
    const std::int32_t* c = codes[voie == 2 ? 1 : 0];
    if (c == nullptr || i < 0 || i >= kSamplesPerChannel) return 0;
    return c[i];
}

Terreur TraceRecord::isOK(std::int32_t z) const {
    if (codage == kCodageOctet) {
        if (z == 0) return erLow;
        if (z == 255) return erHigh;
    } else if (codage == kCodageMot) {
        if (z == 0) return erHole;
        if (z == 1) return erLow;
        if (z == 65535) return erHigh;
    }
    return erNo;
}

FormatCodes TraceRecord::format() const {
    return FormatCodes{nombre(), codage, infiniVision || rigolDSZ};
}
