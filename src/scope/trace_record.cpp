/*
 * Builds a TraceRecord as a view over a stored acquisition and answers the trace view's queries on
 * it. Each accessor returns 0, or NaN for volts, when no channels are attached, and the sample
 * count is clamped to the channel arrays.
 */
#include "scope/trace_record.h"

#include <algorithm>
#include <limits>

TraceRecord TraceRecord::de(const TDataAgilent& data) {
    TraceRecord r;
    r.nbrePoints = data.NbrePoints;
    r.debut = data.debut;
    r.fin = data.fin;
    r.codage = data.codage;
    r.infiniVision = data.infiniVision;
    r.rigolDSZ = data.RigolDSZ;
    r.active = {true, true};
    // Only the address of the channels is kept, so the record is usable only while data lives.
    r.voies = &data.voies;
    return r;
}

int TraceRecord::nombre() const {
    // A negative nbrePoints yields 0, and one above kSamplesPerChannel yields kSamplesPerChannel,
    // so no index can run past the code arrays.
    return voies == nullptr ? 0 : std::clamp(nbrePoints, 0, kSamplesPerChannel);
}

int TraceRecord::premier() const {
    return std::max(debut, 0);
}

int TraceRecord::dernier() const {
    // With nombre() at 0 this is -1, so premier() > dernier() and the stretch is empty.
    return std::min(fin, nombre() - 1);
}

std::int32_t TraceRecord::code(int voie, int i) const {
    return voies == nullptr ? 0 : (*voies)[voie].code(i);
}

FormatCodes TraceRecord::format() const {
    return FormatCodes{nombre(), codage, infiniVision || rigolDSZ};
}

double TraceRecord::valeurVolt(int voie, int code) const {
    if (voies == nullptr) return std::numeric_limits<double>::quiet_NaN();
    const CodeFamily famille = codeFamilyOf(infiniVision, rigolDSZ);
    if (famille == CodeFamily::InfiniiVision && isNoValueCode(famille, code))
        return std::numeric_limits<double>::quiet_NaN();
    return voltsOfCode(famille, (*voies)[voie], code);
}

int TraceRecord::zero(int voie) const {
    if (voies == nullptr) return 0;
    return zeroCode(codeFamilyOf(infiniVision, rigolDSZ), (*voies)[voie]);
}
