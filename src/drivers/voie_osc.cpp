/*
 * Builds channel `numero` named "V" plus its number, in volts, with every sample code zero.
 */
#include "drivers/voie_osc.h"

TvoieOsc::TvoieOsc(indiceVoieOsc numero)
    : Nom(QStringLiteral("V%1").arg(numero)),
      nomUnite(QStringLiteral("V")),
      Signif(QStringLiteral("Tension voie %1").arg(numero)),
      valeurInt(kSamplesPerChannel, 0) {}
