#pragma once

#include "drivers/voie_osc.h"

// Computations over the raw codes of a two-channel record.

// Folds a phase in degrees into [-180, 180]; NaN stays NaN.
double foldPhase(double degrees);

// How late channel 2 runs behind channel 1, as an angle in degrees (positive when channel 2
// lags, the way the instruments' own phase measurements count it; TAgilent::phase turns it into
// phi2 - phi1), from the codes of samples 0..nbrePoints-1 of both channels: one period is found on
// the channel with the larger swing, then the two channels are correlated with each other and with
// channel 2 a quarter period later. Leaves each channel's valeurMin, valeurMax and valeurMoy
// (mid-range) updated. NaN when a channel is not active, when no whole period lies in the record,
// and when a channel is flat (both sums are zero: no angle exists).
double phaseFromSamples(VoiesOsc& voies, int nbrePoints);

// One turn of the figure channel 1 traces against channel 2, for showing one period (or half a
// period with demiTour). Without a turn the whole record is kept: debut 0, fin nbrePoints - 1.
// A flat channel does not move the figure (it adds no distance); fin never passes the last
// sample of the record.
struct TourBounds {
    int debut = 0;
    int fin = 0;
};
TourBounds chercheUnTour(const VoiesOsc& voies, int nbrePoints, bool demiTour);
