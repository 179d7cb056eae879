#include <cmath>

#include "drivers/agilent.h"
#include "drivers/generator_settings.h"
#include "quantities/number_format.h"

// The generator built into the InfiniiVision and Rigol DS1000Z oscilloscopes.

void TAgilent::setVeff(double x) {
    FVeff = veffBornee(x, VeffMax, FVeff);
}

void TAgilent::setFrequence(double x) {
    Ffreq = frequenceBornee(x, Ffreq);
}

void TAgilent::sinus(bool init) {
    // Both dialects take the amplitude peak to peak: 2 * sqrt(2) * RMS for a sine.
    const QByteArray crete = formatValeurSCPI(2.0 * std::sqrt(2.0) * FVeff);
    const QByteArray frequence = formatValeurSCPI(Ffreq);
    // The output is switched off while the settings change, so the circuit never sees an
    // intermediate signal. No operation-complete wait follows these commands.
    if (infiniVision) {
        send(":WGEN:OUTP 0");
        if (init) {
            send(":WGEN:OUTP:LOAD ONEM");
            send(":WGEN:VOLT:OFFS 0");
        }
        send(":WGEN:FREQ " + frequence);
        send(":WGEN:VOLT " + crete);
        send(":WGEN:FUNC SIN");
        send(":WGEN:OUTP 1");
    }
    if (rigolDSZ) {
        send(":OUTP 0");
        if (init) {
            send(":OUTP:IMP OMEG");
            send(":VOLT:OFFS 0");
        }
        send(":FREQ " + frequence);
        send(":VOLT " + crete);
        send(":FUNC SIN");
        send(":OUTP 1");
    }
}
