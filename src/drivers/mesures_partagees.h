#pragma once

#include <limits>

// Two values of the oscilloscope that every measuring window shares, because the uncertainty of
// a reading depends on them (the resolution of a time measurement is a fraction of the time
// base; a phase or a duty cycle is a time measurement scaled by the frequency).

// The oscilloscope's time base as last read with :TIM:SCAL?, seconds per division. Written by
// the windows that read it (oscilloscope, multimeter); 0.01 until one has.
inline double baseDeTemps = 0.01;

// The signal frequency of the current measurement cycle, hertz; NaN until a cycle has measured
// one, so that an uncertainty that needs it is never made up from a frequency nobody read.
inline double frequenceMesuree = std::numeric_limits<double>::quiet_NaN();
