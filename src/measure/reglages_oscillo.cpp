#include "measure/reglages_oscillo.h"

#include <cmath>

#include "drivers/agilent.h"
#include "platform/clock.h"
#include "quantities/ladder.h"
#include "quantities/number_format.h"

namespace {

QByteArray nombre(double x) {
    return formatValeurSCPI(x);
}

QByteArray voieTexte(int voie) {
    return QByteArray::number(voie);
}

// A scale on the limit counts as the limit (the instrument answers 5.000E+00 or 4.99999E+00).
constexpr double kMarge = 1.05;

}  // namespace

FamilleReglages familleReglages(const TAgilent& agilent) {
    if (agilent.usb == oLibUSB) return FamilleReglages::dso3000;
    if (agilent.infiniVision) return FamilleReglages::infiniiVision;
    if (agilent.rigolDSZ) return FamilleReglages::ds1000z;
    return FamilleReglages::dso1000;
}

FamilleReglages ReglagesOscillo::famille() const {
    return familleReglages(a_);
}

double ReglagesOscillo::calibreMini(FamilleReglages f) {
    switch (f) {
        case FamilleReglages::infiniiVision:
        case FamilleReglages::ds1000z:
            return 1e-3;
        case FamilleReglages::dso1000:
        case FamilleReglages::dso3000:
            return 2e-3;
    }
    return 2e-3;
}

double ReglagesOscillo::calibreMaxi(FamilleReglages f) {
    switch (f) {
        case FamilleReglages::infiniiVision:
        case FamilleReglages::dso3000:
            return 5.0;
        case FamilleReglages::dso1000:
        case FamilleReglages::ds1000z:
            return 10.0;
    }
    return 5.0;
}

void ReglagesOscillo::touche(const QByteArray& nom) {
    a_.KeyCommand(nom);
}

QByteArray ReglagesOscillo::prefixeDeclenchement() const {
    // The DSO3000 has only the edge trigger and no EDGE node.
    return famille() == FamilleReglages::dso3000 ? ":TRIG:" : ":TRIG:EDGE:";
}

void ReglagesOscillo::positionTemps(bool versLaGauche, double baseDeTemps) {
    switch (famille()) {
        case FamilleReglages::infiniiVision: {
            // :TIM:POS is the time from the trigger to the centre of the screen: a larger one
            // moves t=0 to the left.
            const double p = a_.getFloat(":TIM:POS?", 1);
            const double d = versLaGauche ? baseDeTemps / 10 : -baseDeTemps / 10;
            a_.RootCommand("TIM:POS " + nombre(p + d));
            return;
        }
        case FamilleReglages::ds1000z: {
            const double p = a_.getFloat(":TIM:OFFS?", 1);
            const double d = versLaGauche ? baseDeTemps / 10 : -baseDeTemps / 10;
            a_.RootCommand("TIM:OFFS " + nombre(p + d));
            return;
        }
        case FamilleReglages::dso3000:
        case FamilleReglages::dso1000:
            touche(versLaGauche ? "TIME_POS_DEC" : "TIME_POS_INC");
            return;
    }
}

void ReglagesOscillo::echelleTemps(bool reduire, double baseDeTemps) {
    switch (famille()) {
        case FamilleReglages::infiniiVision:
        case FamilleReglages::ds1000z:
            // "Réduire la base de temps" squeezes the trace: more seconds per division.
            a_.RootCommand("TIM:SCAL " + nombre(pas125Voisin(reduire, baseDeTemps)));
            return;
        case FamilleReglages::dso3000:
            touche(reduire ? "TIME_SCALE_DEC" : "TIME_SCALE_INC");
            return;
        case FamilleReglages::dso1000:
            touche(reduire ? "TIME_DEC" : "TIME_INC");
            return;
    }
}

void ReglagesOscillo::echelleVoie(int voie, bool reduire) {
    const QByteArray n = voieTexte(voie);
    switch (famille()) {
        case FamilleReglages::infiniiVision:
        case FamilleReglages::ds1000z: {
            // "Réduire l'échelle" shrinks the trace: more volts per division.
            const double s = a_.getFloat(":CHAN" + n + ":SCAL?", 1);
            a_.ChanCommand("SCAL " + nombre(pas125Voisin(reduire, s)), voie);
            return;
        }
        case FamilleReglages::dso3000:
            touche("CH" + n + (reduire ? "_SCALE_DEC" : "_SCALE_INC"));
            return;
        case FamilleReglages::dso1000:
            touche("CH" + n + (reduire ? "_VOLT_DEC" : "_VOLT_INC"));
            return;
    }
}

void ReglagesOscillo::positionVoie(int voie, bool monter) {
    const QByteArray n = voieTexte(voie);
    switch (famille()) {
        case FamilleReglages::infiniiVision:
        case FamilleReglages::ds1000z: {
            const double o = a_.getFloat(":CHAN" + n + ":OFFS?", 1);
            const double s = a_.getFloat(":CHAN" + n + ":SCAL?", 1);
            // InfiniiVision's offset is the voltage at the centre of the screen (a smaller one
            // raises the trace); the DS1000Z adds its offset to the signal.
            const bool centre = famille() == FamilleReglages::infiniiVision;
            const double d = (monter == centre) ? -s / 10 : s / 10;
            a_.ChanCommand("OFFS " + nombre(o + d), voie);
            return;
        }
        case FamilleReglages::dso3000:
        case FamilleReglages::dso1000:
            touche("CH" + n + (monter ? "_POS_INC" : "_POS_DEC"));
            return;
    }
}

void ReglagesOscillo::niveau(bool monter, int source) {
    switch (famille()) {
        case FamilleReglages::infiniiVision:
        case FamilleReglages::ds1000z: {
            const double l = a_.getFloat(":TRIG:EDGE:LEV?", 1);
            // A tenth of the source channel's scale; the external input has no scale of its
            // own, so it moves by 0.1 V.
            const double s = source == 0   ? a_.getFloat(":CHAN1:SCAL?", 1)
                             : source == 1 ? a_.getFloat(":CHAN2:SCAL?", 1)
                                           : 1.0;
            a_.TrigCommand("LEV " + nombre(monter ? l + s / 10 : l - s / 10));
            return;
        }
        case FamilleReglages::dso3000:
            touche(monter ? "TRIG_LVL_INC" : "TRIG_LVL_DEC");
            return;
        case FamilleReglages::dso1000:
            touche(monter ? "TRIG_LEVEL_INC" : "TRIG_LEVEL_DEC");
            return;
    }
}

void ReglagesOscillo::source(int item) {
    static const char* const kSources[] = {"SOUR CHAN1", "SOUR CHAN2", "SOUR EXT"};
    if (item < 0 || item > 2) return;
    if (item == 2 && !sourceExterneDisponible()) return;
    a_.writeString(prefixeDeclenchement() + kSources[item]);
    a_.waitOPC();
}

void ReglagesOscillo::mode(int item) {
    if (item < 0 || item > 1) return;
    const QByteArray balayage = item == 0 ? "AUTO" : "NORM";
    // The sweep belongs to the edge trigger on the DSO1000 only; InfiniiVision and the DS1000Z
    // have it at the trigger's root, as has the DSO3000.
    const QByteArray prefixe =
        famille() == FamilleReglages::dso1000 ? ":TRIG:EDGE:SWE " : ":TRIG:SWE ";
    a_.writeString(prefixe + balayage);
    a_.waitOPC();
}

void ReglagesOscillo::pente(int item) {
    if (item < 0 || item > 1) return;
    a_.writeString(prefixeDeclenchement() + (item == 0 ? "SLOP POS" : "SLOP NEG"));
    a_.waitOPC();
}

bool ReglagesOscillo::sourceExterneDisponible() const {
    // The DS1000Z has four channels and no external trigger input.
    return famille() != FamilleReglages::ds1000z;
}

void ReglagesOscillo::silencieux() {
    // Only the front-panel-key families beep at remote keys; InfiniiVision and the DS1000Z
    // have no ":BEEP" subsystem.
    const FamilleReglages f = famille();
    if (f == FamilleReglages::dso3000 || f == FamilleReglages::dso1000)
        a_.writeString(":BEEP:ENAB OFF");
}

qint64 ReglagesOscillo::attenteMs(double baseDeTemps) {
    if (std::isnan(baseDeTemps)) baseDeTemps = 0.01;
    if (baseDeTemps < 0.05) return qint64(std::nearbyint(30000 * baseDeTemps)) + 100;
    return 1500;
}

EtatReglages ReglagesOscillo::relit(double baseDeTemps) {
    EtatReglages e;
    // The wait ends early when the user stops; it keeps the interface answering meanwhile.
    platform::Deadline fin(attenteMs(baseDeTemps));
    while (!fin.expired() && !a_.stop)
        platform::pauseResponsive(std::min<qint64>(fin.remainingMs(), 20));
    if (a_.stop) {
        e.arrete = true;
        return e;
    }
    const FamilleReglages f = famille();
    e.baseDeTemps = a_.getFloat(":TIM:SCAL?", 1e-4);
    for (int n = 1; n <= 2; ++n) {
        const QByteArray c = ":CHAN" + voieTexte(n);
        const double s = a_.getFloat(c + ":SCAL?", 2);
        e.calibre[n] = s;
        e.offset[n] = a_.getFloat(c + ":OFFS?", 0);
        // The limits scale with the probe's attenuation, as the instrument's own do.
        double sonde = f == FamilleReglages::dso3000 ? 1.0 : a_.getFloat(c + ":PROB?", 1);
        if (!(sonde > 0)) sonde = 1.0;
        e.reduirePossible[n] = s * kMarge < calibreMaxi(f) * sonde;
        e.dilaterPossible[n] = s > calibreMini(f) * sonde * kMarge;
    }
    const QByteArray prefixe = f == FamilleReglages::dso3000 ? ":TRIG:" : ":TRIG:EDGE:";
    const QByteArray src = a_.getString(prefixe + "SOUR?");
    if (src.contains('1')) e.source = 0;
    if (src.contains('2')) e.source = 1;
    if (src.contains("EXT")) e.source = 2;
    const QByteArray slope = a_.getString(prefixe + "SLOP?");
    if (slope.contains("NEG")) e.pente = 1;
    if (slope.contains("POS")) e.pente = 0;
    return e;
}
