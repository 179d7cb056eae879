#include "drivers/gbf.h"

#include "drivers/generator_settings.h"
#include "drivers/operation_complete.h"
#include "link/visa_session.h"
#include "quantities/number_format.h"

TGBF::TGBF() : TLIBUSB(kVendor, kProduct) {}

TGBF::~TGBF() {
    setOpen(false);
}

void TGBF::init(const QString& anom) {
    NomVisaCom = anom;
    setOpen(true);
    if (!getOpen()) return;
    writeString("*RST");
    sinus(true);
    // Leaves the generator's queues empty for the sweep that follows.
    if (io) io->clear();
}

void TGBF::setFrequence(double x) {
    Ffreq = frequenceBornee(x, Ffreq);
}

void TGBF::setVeff(double x) {
    FVeff = veffBornee(x, VeffMax, FVeff);
}

void TGBF::sinus(bool init) {
    if (init) {
        // High-impedance load: the amplitude set is the one the circuit receives. Amplitudes
        // are then given in RMS volts.
        writeString("OUTP:LOAD INF");
        writeString("OUTP:SYNC ON");
        writeString("VOLT:UNIT VRMS");
    }
    writeString("APPL:SIN " + formatValeurSCPI(Ffreq) + ", " + formatValeurSCPI(FVeff));
    waitOPC();
}

void TGBF::unLock() {
    writeString(":SYST:KLOC OFF");
}

void TGBF::waitOPC() {
    if (attendOperationComplete(*this, kOpcPolls) == FinAttenteOPC::abandon && io) io->clear();
}
