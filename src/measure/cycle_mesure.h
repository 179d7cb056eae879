#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cmath>
#include <functional>

class TAgilent;

// One measurement cycle of the multimeter: the time base and the channels' scales, the signal
// frequency, one automatic measurement per channel and the phase of channel 2 against
// channel 1. No widget here: a window or the command line fills a DemandeCycle, runs lit() and
// shows the LectureCycle it gets back.

// One measured quantity as the cycle asks the instrument for it.
struct GrandeurDemandee {
    QByteArray commande;  // measurement keyword ("FREQ", "VRMS", ...)
    int voie = 1;         // oscilloscope channel
    QString unite;        // "Hz", "V", "s", "%"...: tells what a failed reading means
};

struct DemandeCycle {
    // 0 the frequency, 1 and 2 the channel quantities.
    std::array<GrandeurDemandee, 3> grandeurs;
    bool phaseActive = true;
};

// Why a reading of the cycle failed.
enum class EchecLecture {
    aucun,
    frequence,     // the frequency: too few periods on screen
    deuxPeriodes,  // a channel quantity in Hz or s, or the phase: fewer than two periods
    saturee,       // a channel quantity in another unit: the channel is clipped
};

struct LectureCycle {
    bool fait = false;         // false: no open session, nothing was asked
    bool muet = false;         // the instrument answered nothing: the cycle gave up
    bool arrete = false;       // "Arrêter" ended the cycle early
    double baseDeTemps = NAN;  // s/div
    // Channels 1 and 2 (index 0 unused): 8 × V/div and the offset in volts.
    std::array<double, 3> fullScale{NAN, NAN, NAN};
    std::array<double, 3> offset{NAN, NAN, NAN};
    // 0 frequency, 1 and 2 the channel quantities, 3 the phase; NaN when the reading failed
    // or was not made.
    std::array<double, 4> valeur{NAN, NAN, NAN, NAN};
    std::array<bool, 4> lue{false, false, false, false};  // the reading was asked
    std::array<EchecLecture, 4> echec{EchecLecture::aucun, EchecLecture::aucun, EchecLecture::aucun,
                                      EchecLecture::aucun};

    // A reading of the cycle failed (the point must not be recorded).
    bool erreurLecture() const;
    // More periods on screen than the time base shows (the frequency reading is good).
    bool tropDePeriodes() const;
};

class TCycleMesure {
  public:
    explicit TCycleMesure(TAgilent& agilent) : a_(agilent) {}

    // Runs one cycle. Nothing is asked when the driver has no open session. The cycle yields
    // (the interface answers, pendantCycle runs) after each reading and stops at the next
    // yield once the driver's stop is set; it ends by giving the front panel back.
    LectureCycle lit(const DemandeCycle& demande);

    // Runs after each yield with what the cycle has read so far.
    std::function<void(const LectureCycle&)> pendantCycle;

  private:
    bool cede(LectureCycle& l);  // the yield: false when the cycle must stop
    double litGrandeur(const GrandeurDemandee& g);

    TAgilent& a_;
};

// The French texts of a cycle's messages.
namespace textesMultimetre {
inline const QString kPasAssezDePeriodes =
    QStringLiteral("Pas assez de périodes présentes à l'écran ?");
inline const QString kTropDePeriodes = QStringLiteral("Trop de périodes présentes à l'écran !");
inline const QString kDonneesIncorrectes = QStringLiteral("Données incorrectes (calibre ?)");
inline const QString kDonneesInstables = QStringLiteral("Données instables (cf Avg)");
inline const QString kMoinsDeDeuxPeriodes = QStringLiteral("Moins de deux périodes ?");
inline const QString kErreurAcq = QStringLiteral("Erreur sur une mesure => point non acquis");
inline const QString kMuet =
    QStringLiteral("L'oscilloscope ne répond pas : vérifier la liaison puis recommencer");
// The hint of a channel quantity's label when its reading failed in a unit other than Hz or s.
QString saturee(int voie);
}  // namespace textesMultimetre
