#pragma once

#include <QString>
#include <vector>

#include "drivers/voie_osc.h"

// One column of the built-in frequency response analysis result (frequency, amplitude, gain or
// phase), one value per analysis point from index 0.
class TvoieFRAN {
  public:
    TvoieFRAN() : valeur(kSamplesPerChannel, 0.0) {}

    QString Nom;
    QString nomUnite;
    QString Signif;
    // Always kSamplesPerChannel entries; rows past the last read keep older values.
    std::vector<double> valeur;
};
