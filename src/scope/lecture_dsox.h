#pragma once

#include "drivers/time_mode.h"
#include "scope/oscillo_dsox.h"

// The reading of the InfiniiVision window once the time mode is known: the run state, the
// commands that freeze a running instrument around the read, and the read itself.
struct LectureDSOX {
    bool enMarche = false;
    // The time scale read before freezing a running instrument in main or window mode, seconds
    // per division; NaN when it was not asked.
    double baseDeTemps;
};

// The oscilloscope counts as running when bit 3 (value 8) of :OPER:COND? is set.
inline constexpr int kBitEnMarche = 8;
// Up to this time scale (s/div) a running instrument makes one fresh acquisition (:DIG) after
// being stopped; slower time bases would keep the user waiting for a whole screen.
inline constexpr double kEchelleMaxDigitize = 0.1;

LectureDSOX litSelonMode(OscilloDSOX& oscillo, TTimeMode mode);
