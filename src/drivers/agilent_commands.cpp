#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "drivers/agilent.h"
#include "drivers/answer_text.h"
#include "drivers/mots_cles_mesure.h"
#include "drivers/operation_complete.h"
#include "drivers/record_analysis.h"
#include "link/visa_session.h"
#include "quantities/ladder.h"
#include "quantities/number_format.h"

namespace {

// Scales the instruments accept on every family, volts per division.
constexpr double kEchelleMin = 0.01;
constexpr double kEchelleMax = 5.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
    // Neither the InfiniiVision models nor the DS1000Z have remote front-panel keys (the
    // DS1000Z's guide has no :KEY subsystem at all): their windows use SCPI commands.
    if (infiniVision || rigolDSZ) return;
    send(":KEY:" + command);
    waitOPC();
}

void TAgilent::ChanCommand(const QByteArray& command, int ch) {
    send(":CHAN" + QByteArray::number(ch) + ":" + command);
    waitOPC();
}

void TAgilent::TrigCommand(const QByteArray& command) {
    // The DSO3000 has only the edge trigger and no EDGE level in its tree. On InfiniiVision
    // and the DS1000Z the sweep (and on the DS1000Z the coupling too) belongs to the trigger,
    // not to its edge node: ":TRIG:SWE", where ":TRIG:EDGE:SWE" is refused.
    const bool sweep = command.startsWith("SWE");
    const bool coupling = command.startsWith("COUP");
    const bool triggerLevel = (sweep && (infiniVision || rigolDSZ)) || (coupling && rigolDSZ);
    send((usb == oVisaCom && !triggerLevel ? ":TRIG:EDGE:" : ":TRIG:") + command);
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
    // A query the instrument refuses gets no answer at all (only an entry in its error queue):
    // the empty answer must not pass for a reading of 0.
    const QByteArray n = QByteArray::number(voie);
    const QByteArray mot = motCleMesure(command, codeFamily());
    if (rigolDSZ) return getFloat(":MEAS:ITEM? " + mot + ",CHAN" + n, kNaN);
    return getFloat(":MEAS:" + mot + "? CHAN" + n, kNaN);
}

double TAgilent::getRMSAC(int voie) {
    const QByteArray n = QByteArray::number(voie);
    // InfiniiVision removes the mean itself: interval, type and source follow the space.
    if (infiniVision) return getFloat(":MEAS:VRMS? DISP,AC,CHAN" + n, kNaN);
    // The DSO1000, the DSO3000 and the DS1000Z measure only the RMS of the whole screen, mean
    // included; over the same screen, the RMS of what varies is the root of rms² − mean².
    const double rms = rigolDSZ ? getFloat(":MEAS:ITEM? VRMS,CHAN" + n, kNaN)
                                : getFloat(":MEAS:VRMS? CHAN" + n, kNaN);
    if (std::isnan(rms)) return rms;
    const double mean = rigolDSZ ? getFloat(":MEAS:ITEM? VAVG,CHAN" + n, kNaN)
                                 : getFloat(":MEAS:VAV? CHAN" + n, kNaN);
    if (std::isnan(mean)) return mean;
    // Rounding in the two readings of a pure DC level may leave a tiny negative difference.
    return std::sqrt(std::max(0.0, rms * rms - mean * mean));
}

double TAgilent::phase() {
    // Every family reports how late channel 2's edges come after channel 1's as a positive
    // angle, and so does the computation from samples; the program wants phi2 - phi1, which
    // is negative for that late channel 2 (about -45 degrees for an RC low-pass at its
    // cut-off), as the built-in analysis tables give it.
    double retard = 0.0;
    if (usb == oLibUSB || usb == oRigol)
        retard = phaseFromSamples(voies, NbrePoints);
    else if (infiniVision)
        retard = getFloat(":MEAS:PHAS? CHAN1,CHAN2", kNaN);
    else if (rigolDSZ)
        retard = getFloat(":MEAS:ITEM? RPH", kNaN);
    else
        retard = getFloat(":MEAS:PPHA?", kNaN);
    return foldPhase(-retard);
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
    // The InfiniiVision ":SYSTem:LOCK" and the DS1000Z ":SYSTem:LOCKed" share the short form.
    if (usb == oRigol)
        KeyCommand("FORCE");
    else if (infiniVision || rigolDSZ)
        send(":SYST:LOCK OFF");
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
