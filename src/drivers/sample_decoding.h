#pragma once

#include "drivers/voie_osc.h"

// How an oscilloscope family turns its sample codes into volts. The families disagree on the
// sign and on where the origin lives, so the formula is chosen by family, never guessed from
// the numbers:
//   InfiniiVision      volts = (c - Reference) * Increment + Origine
//   Rigol DS1000Z      volts = (c - Reference - Origine) * Increment   (Origine in codes)
//   DSO1000, DSO3000   volts = (Reference - c) * Increment - Origine   (codes inverted)
enum class CodeFamily { InfiniiVision, RigolDS1000Z, Classic };

// The InfiniiVision flag wins when an identification sets both.
inline CodeFamily codeFamilyOf(bool infiniVision, bool rigolDSZ) {
    if (infiniVision) return CodeFamily::InfiniiVision;
    if (rigolDSZ) return CodeFamily::RigolDS1000Z;
    return CodeFamily::Classic;
}

// Volts of a code by the family's formula, without looking at special codes.
double voltsOfCode(CodeFamily family, const TvoieOsc& voie, int code);

// Codes that carry no voltage: InfiniiVision 0 (hole) and 65535 (clipped high); Rigol DS1000Z
// 0 and 255 (clipped). The other families have none.
bool isNoValueCode(CodeFamily family, int code);

// State of a code under a sample coding (kCodageOctet or kCodageMot); erNo for any other coding.
Terreur etatCode(int codage, int z);

// The code of 0 V on a channel, rounded to the nearest integer (halves to even). A scaling that
// does not give a finite number (no increment yet) gives the rounded Reference, or 0.
int zeroCode(CodeFamily family, const TvoieOsc& voie);

// Nearest integer, halves to even, clamped to the int range; NaN gives 0.
int roundHalfEven(double x);
