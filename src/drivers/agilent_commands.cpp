#include <QProgressBar>
#include <cmath>

#include "drivers/agilent.h"
#include "drivers/answer_text.h"
#include "drivers/operation_complete.h"
#include "drivers/record_analysis.h"
#include "link/visa_session.h"
#include "quantities/ladder.h"
#include "quantities/number_format.h"

namespace {

// Scales the instruments accept on every family, volts per division.
constexpr double kEchelleMin = 0.01;
constexpr double kEchelleMax = 5.0;

double echelleBornee(double s) {
    // No usable step (a zero, negative or missing request) asks for the finest scale.
    if (std::isnan(s) || s < kEchelleMin) return kEchelleMin;
    if (s > kEchelleMax) return kEchelleMax;
    return s;
}

}  // namespace

TAgilent::TAgilent() : TLiaisonOsc(kVendorDso3000, kProductDso3000) {}

TAgilent::~TAgilent() {
    setOpen(false);
}

void TAgilent::RootCommand(const QByteArray& command) {
    send(":" + command);
    waitOPC();
}

void TAgilent::KeyCommand(const QByteArray& command) {
    // The InfiniiVision models have no remote front-panel keys.
    if (infiniVision) return;
    send(":KEY:" + command);
    waitOPC();
}

void TAgilent::ChanCommand(const QByteArray& command, int ch) {
    send(":CHAN" + QByteArray::number(ch) + ":" + command);
    waitOPC();
}

void TAgilent::TrigCommand(const QByteArray& command) {
    // The DSO3000 has only the edge trigger and no EDGE level in its tree.
    send((usb == oVisaCom ? ":TRIG:EDGE:" : ":TRIG:") + command);
    waitOPC();
}

void TAgilent::FreqAnalysisCommand(const QByteArray& command) {
    send(":FRAN:" + command);
    waitOPC();
}

double TAgilent::getFloat(const QByteArray& command, double defaut) {
    return floatAnswer(getString(command), defaut);
}

int TAgilent::getInteger(const QByteArray& command, int defaut) {
    int value = 0;
    return integerAnswer(getString(command), value) ? value : defaut;
}

bool TAgilent::getBool(const QByteArray& ordre) {
    if (!getOpen()) return false;
    return boolAnswer(getString(ordre));
}

bool TAgilent::getVoieActive(int voie) {
    return getBool(":CHAN" + QByteArray::number(voie) + ":DISP?");
}

double TAgilent::getCoeffWav(const QByteArray& command, double defaut) {
    return getFloat(":WAV:" + command + "?", defaut);
}

double TAgilent::getMeasure(const QByteArray& command, int voie) {
    const QByteArray n = QByteArray::number(voie);
    if (rigolDSZ) return getFloat(":MEAS:ITEM? " + command + ",CHAN" + n, 0);
    return getFloat(":MEAS:" + command + "? CHAN" + n, 0);
}

double TAgilent::getRMSAC(int voie) {
    const QByteArray n = QByteArray::number(voie);
    if (rigolDSZ) return getFloat(":MEAS:ITEM? VRMS,CHAN" + n, 0);
    return getFloat(":MEAS:VRMS?AC,CHAN" + n, 0);
}

double TAgilent::phase() {
    double p = 0.0;
    if (usb == oLibUSB || usb == oRigol)
        p = phaseFromSamples(voies, NbrePoints);
    else if (infiniVision)
        p = getFloat(":MEAS:PHAS? CHAN1,CHAN2", 0);
    else if (rigolDSZ)
        p = getFloat(":MEAS:ITEM? RPH", 0);
    else
        p = getFloat(":MEAS:PPHA?", 0);
    return foldPhase(p);
}

TTimeMode TAgilent::TimeMode() {
    if (usb != oVisaCom || !(infiniVision || rigolDSZ)) return tmMain;
    const QByteArray mode = getString(":TIM:MODE?");
    if (mode == "XY") return tmXY;
    if (mode.contains("WIND")) return tmWindow;
    if (mode == "ROLL") return tmRoll;
    return tmMain;
}

void TAgilent::waitOPC() {
    // A re-labelled session exchanges nothing and a closed one cannot answer: waiting for a
    // "1" that can never come would hold the window until the user stops it.
    if (!getOpen() || usb == oRigol) return;
    const FinAttenteOPC fin = attendOperationComplete(*this, 0, [this] { return stop; });
    // An InfiniiVision still busy with the abandoned operation would answer the next query
    // late: clear its queues.
    if (fin == FinAttenteOPC::arretee && infiniVision && io) io->clear();
}

void TAgilent::unLock() {
    if (usb == oRigol)
        KeyCommand("FORCE");
    else if (infiniVision)
        send(":SYST:LOCK OFF");
    else if (rigolDSZ)
        KeyCommand("FORCE");
    else
        send(":KEY:TrigFORCe");
}

double TAgilent::setChanScaleEff(double Veff, int ch) {
    const double s = echelleBornee(calibreTension(Veff));
    ChanCommand("SCAL " + formatValeurSCPI(s), ch);
    return s;
}

double TAgilent::setChanScaleCalibre(double gamme, int ch) {
    const double s = echelleBornee(pas125Superieur(gamme));
    ChanCommand("SCAL " + formatValeurSCPI(s), ch);
    return s;
}

void TAgilent::setTimeScale(double freq) {
    const double s = calibreTemps(freq);
    // No time base exists for a zero, negative or missing frequency: nothing is sent.
    if (!std::isfinite(s) || s <= 0) return;
    send(":TIM:SCAL " + formatValeurSCPI(s));
    waitOPC();
}
