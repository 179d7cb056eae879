/*
 * Two fixed tables of measurable quantities. voiesMultDefaut holds the default set in the order
 * frequency, two RMS voltages, phase, gain. Each entry pairs a short symbol, the measurement
 * keyword sent to the instrument, a unit and a French name. In the measurement cycle, a unit of
 * "Hz" or "s" makes a failed reading mean fewer than two periods, and any other unit a clipped
 * channel. The gain entry carries neither keyword nor unit. The two RMS voltage entries differ
 * only in their final number, 1 and 2.
 */
#include "measure/voie.h"

// The measurement keywords are the short forms of the InfiniiVision and DSO1000 guides; the
// driver sends each family the form it accepts.
const std::array<TvoieAgilent, 5> voiesMultDefaut = {{
    {100, 10000, QStringLiteral("f"), "FREQ", QStringLiteral("Hz"), QStringLiteral("fréquence"),
     false, ciFreq, 1},
    {0, 5, QStringLiteral("Ve"), "VRMS", QStringLiteral("V"), QStringLiteral("tension efficace"),
     true, ciTensionEff, 1},
    {0, 5, QStringLiteral("Vs"), "VRMS", QStringLiteral("V"), QStringLiteral("tension efficace"),
     true, ciTensionEff, 2},
    {-185, 185, QStringLiteral("φ"), "PPHAS", QStringLiteral("°"), QStringLiteral("phase (1,2)"),
     false, ciPhase, 1},
    {0, 10, QStringLiteral("G"), "", QString(), QStringLiteral("Gain"), true, ciGain, 1},
}};

// All fifteen entries end in 0, where the default set gives 1 or 2. The two "alpha" entries share
// a symbol and differ only by keyword and name: NDUT for the negative duty cycle, PDUT for the
// positive one. Their units ("V", "s", "%") decide how a failed reading of each is reported.
const std::array<TvoieAgilent, 15> listeGrandeurs = {{
    {-5, 5, QStringLiteral("Vav"), "VAV", QStringLiteral("V"), QStringLiteral("tension moyenne"),
     true, ciTension, 0},
    {0, 5, QStringLiteral("Veff"), "VRMS", QStringLiteral("V"), QStringLiteral("tension efficace"),
     true, ciTensionEff, 0},
    {0, 5, QStringLiteral("Vamp"), "VAMP", QStringLiteral("V"),
     QStringLiteral("double de l'amplitude"), true, ciTensionEff, 0},
    {0, 5, QStringLiteral("Vpp"), "VPP", QStringLiteral("V"),
     QStringLiteral("tension crête à crête"), true, ciTensionEff, 0},
    {-5, 5, QStringLiteral("Vbas"), "VBAS", QStringLiteral("V"), QStringLiteral("tension basse"),
     false, ciTension, 0},
    {-5, 5, QStringLiteral("Vtop"), "VTOP", QStringLiteral("V"), QStringLiteral("tension haute"),
     false, ciTension, 0},
    {-5, 5, QStringLiteral("Vmax"), "VMAX", QStringLiteral("V"), QStringLiteral("tension maxi"),
     false, ciTension, 0},
    {-5, 5, QStringLiteral("Vmin"), "VMIN", QStringLiteral("V"), QStringLiteral("tension mini"),
     false, ciTension, 0},
    {0, 1, QStringLiteral("ln"), "NWID", QStringLiteral("s"), QStringLiteral("largeur négative"),
     true, ciTemps, 0},
    {0, 1, QStringLiteral("lp"), "PWID", QStringLiteral("s"), QStringLiteral("largeur positive"),
     true, ciTemps, 0},
    {0, 1, QStringLiteral("td"), "FALL", QStringLiteral("s"), QStringLiteral("temps de descente"),
     true, ciTemps, 0},
    {0, 1, QStringLiteral("tm"), "RIS", QStringLiteral("s"), QStringLiteral("temps de montée"),
     true, ciTemps, 0},
    {0, 100, QStringLiteral("over"), "OVER", QStringLiteral("%"), QStringLiteral("dépassement"),
     true, ciDuty, 0},
    {0, 100, QStringLiteral("alpha"), "NDUT", QStringLiteral("%"),
     QStringLiteral("rapport cyclique (négatif)"), true, ciDuty, 0},
    {0, 100, QStringLiteral("alpha"), "PDUT", QStringLiteral("%"),
     QStringLiteral("rapport cyclique"), true, ciDuty, 0},
}};
