#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "measure/voie.h"

class TAgilent;
class GenerateurBode;

// What a sweep is asked to do; the window copies its fields here.
struct ReglagesBode {
    double frequenceMini = 100;   // Hz
    double frequenceMaxi = 1000;  // Hz
    bool pasManuel = false;       // fixed step instead of the adaptive ratio
    double pas = 10;              // Hz, fixed step
    double veff = 1;              // RMS volts asked of the generator
    bool phaseActive = true;
};

// One measured point. The phase is NaN when it is not measured.
struct PointBode {
    double frequence = 0;
    double v1 = 0, v2 = 0, phase = 0, gain = 0;
    double incertitudeV1 = 0, incertitudeV2 = 0, incertitudePhase = 0, incertitudeGain = 0;
};

// How a step ended, which tells the caller whether to ask for another one.
enum class IssuePas {
    suite,         // another step is due (the next frequency, or the same one after a range change)
    termine,       // the sweep passed its maximum frequency, or the single measurement is done
    arrete,        // stopped by the user (stop, undo, reset, close)
    erreur,        // a reading failed: the point is not recorded; message() says why
    tablesPleines  // the point tables hold their 257 points: the sweep ends there
};

// The Bode sweep with a generator, without any widget: one step sets the frequency, waits for
// the circuit to settle, reads the RMS voltages of channels 1 and 2, adjusts channel 2's scale
// or the generator level when channel 2 is unreadable or too small, measures the phase,
// records the point and chooses the next frequency (geometric with an adaptive ratio, or a
// fixed step). Waits keep the interface responsive and end at once on stop().
class TBalayageBode {
  public:
    // The point tables of the graph's quantities.
    static constexpr int kMaxPoints = kPointsMax;
    // Range changes allowed at one frequency before the point is declared unmeasurable.
    static constexpr int kMaxReglages = 24;
    static constexpr double kEchelleMin = 0.01;  // V/div, the finest scale the drivers send
    static constexpr double kEchelleMax = 5;     // V/div, the coarsest
    static constexpr double kNiveauMin = 0.1;    // V, the generator level is not halved below

    TBalayageBode(TAgilent& agilent, GenerateurBode& generateur);

    // The generator of the next operations (the window switches between the scope's built-in
    // one and the external one).
    void setGenerateur(GenerateurBode& generateur) { generateur_ = &generateur; }

    // Called with a French text while the set-up runs (empty when it is over).
    std::function<void(const QString&)> afficheInfo;

    void setReglages(const ReglagesBode& r) { reglages_ = r; }
    const ReglagesBode& reglages() const { return reglages_; }

    // Puts the scope (coupling, offset, probe, trigger, scales) and the generator into the
    // state the sweep expects, at the minimum frequency. Clears an earlier stop; ends early on
    // a new one.
    void reglageInitial();

    // The last sweep went past its maximum frequency, or its last point is at the maximum:
    // resuming would measure nothing, a new start begins again from the minimum.
    bool balayageTermine() const;
    // Starts (no point recorded: set-up first) or resumes a sweep at the next frequency.
    // False when there is nothing left to measure (the next frequency is past the maximum).
    bool demarre();
    // Prepares one measurement outside a sweep, at `frequence` (NaN: the current one).
    void mesureUnique(double frequence);
    // One step; the caller asks for another while it returns IssuePas::suite.
    IssuePas pas();
    // Stops the sweep: the running wait ends, no further step runs.
    void arrete();
    bool arretDemande() const { return arret_; }

    // Removes the last point; the current frequency becomes its predecessor's (or the
    // minimum). Also stops a running sweep.
    void defait();
    // Removes every point and stops.
    void efface();

    // A new generator level (clamped by the generator); channel 1's scale follows. Returns
    // the level kept.
    double changeNiveau(double veff);

    const std::vector<PointBode>& points() const { return points_; }
    // The reading of the last step that measured (recorded or not), and how many steps have
    // measured so far: a step that only changed a range leaves both as they were.
    const PointBode& derniere() const { return derniere_; }
    int nombreMesures() const { return mesures_; }
    double frequenceCourante() const { return frequenceCourante_; }
    double multFreq() const { return multFreq_; }
    bool acqEnCours() const { return acqEnCours_; }
    // The generator level as the auto-ranging left it.
    double veff() const { return reglages_.veff; }
    double calibreV1() const { return calibre1_; }
    double calibreV2() const { return calibre2_; }
    // Why the last step failed or the sweep ended early, in French; empty otherwise.
    const QString& message() const { return message_; }

    // The fixed step kept within [span / 8, and what fills at most the tables].
    static double pasBorne(double pas, double mini, double maxi);

    // The gain axis widened to show a gain g: a maximum above it, a logarithmic minimum below
    // it, each on the first digit of g (never below 1e-6). False when nothing changed.
    static bool elargitAxeGain(double g, double& maxi, double& miniLog);

  private:
    enum class Reglage { aucun, refait, impossible };
    void attend(qint64 ms);
    void envoieNiveau(double veff);
    Reglage regleEchelles(double v1, double v2);
    void calculeIncertitudes(PointBode& p);
    void adapteRapport(double gain);
    IssuePas finit(IssuePas issue);

    TAgilent& agilent_;
    GenerateurBode* generateur_;
    ReglagesBode reglages_;
    std::vector<PointBode> points_;
    PointBode derniere_;
    double frequenceCourante_ = 100;
    double multFreq_ = 1.25;
    double calibre1_ = 1;
    double calibre2_ = 1;
    bool acqEnCours_ = false;
    bool arret_ = false;
    bool termine_ = false;  // the sweep ended past its maximum, with these points
    int reglagesFaits_ = 0;
    int mesures_ = 0;
    QString message_;
    // V1, V2 and the phase as the uncertainty models see them.
    std::array<Tvoie, 3> modeles_;
};
