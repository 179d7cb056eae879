/*
 * Clamps the stretch to the stored samples and packs the driver's state into the record the trace
 * view draws.
 */
#include "scope/oscillo_agilent.h"

#include <algorithm>

void OscilloAgilent::setBornes(int debut, int fin) {
    // With NbrePoints 1000, setBornes(-5, 2000) stores 0 and 999. An empty record clamps both
    // bounds to 0.
    const int dernier = std::max(a_.NbrePoints - 1, 0);
    a_.debut = static_cast<indiceVecteurOsc>(std::clamp(debut, 0, dernier));
    a_.fin = static_cast<indiceVecteurOsc>(std::clamp(fin, 0, dernier));
}

TraceRecord OscilloAgilent::trace() const {
    TraceRecord r;
    r.nbrePoints = a_.NbrePoints;
    r.debut = a_.debut;
    r.fin = fin();
    r.codage = a_.codage;
    r.infiniVision = a_.infiniVision;
    r.rigolDSZ = a_.rigolDSZ;
    r.active = {a_.voies[1].active, a_.voies[2].active};
    // The record points at the driver's channel array instead of copying it, so it is usable only
    // while the driver lives.
    r.voies = &a_.voies;
    return r;
}
