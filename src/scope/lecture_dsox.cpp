#include "scope/lecture_dsox.h"

#include <cmath>
#include <limits>

#include "drivers/mesures_partagees.h"

LectureDSOX litSelonMode(OscilloDSOX& oscillo, TTimeMode mode) {
    LectureDSOX r;
    r.baseDeTemps = std::numeric_limits<double>::quiet_NaN();
    r.enMarche = (oscillo.getInteger(":OPER:COND?", 0) & kBitEnMarche) != 0;
    switch (mode) {
        case tmXY:
            oscillo.litValeurs();
            break;
        case tmRoll:
            if (r.enMarche) oscillo.RootCommand("STOP");
            oscillo.litValeurs();
            if (r.enMarche) oscillo.RootCommand("RUN");
            break;
        case tmMain:
        case tmWindow:
        default:
            if (r.enMarche) {
                r.baseDeTemps = oscillo.getFloat(":TIM:SCAL?", 0.0001);
                // The uncertainties of the measuring windows are computed from it.
                if (!std::isnan(r.baseDeTemps)) baseDeTemps = r.baseDeTemps;
                oscillo.RootCommand("STOP");
                // A NaN scale (an unreadable answer) fails the test: no digitize.
                if (r.baseDeTemps <= kEchelleMaxDigitize) oscillo.RootCommand("DIG");
            }
            // A stopped instrument is read as it stands, without any command.
            oscillo.litValeurs();
            if (r.enMarche) oscillo.RootCommand("RUN");
            break;
    }
    return r;
}
