#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TAgilent;

// The built-in frequency response analysis of the InfiniiVision "G" scopes, without any widget:
// configure the analysis, start it, wait for the scope to report its end, read its table.
//
// The end of a run is known the way the programming guide gives it: "*OPC" is sent after
// ":FRANalysis:RUN", and bit 0 of the standard event status register ("*ESR?", cleared by
// each read) is set once the sweep is over. The wait polls it with responsive pauses, ends on
// stop() and on a bound drawn from the number of points and the lowest frequency.

// What the analysis is asked to do; the window copies its fields here.
struct ReglagesAnalyse {
    // Frequencies as the window's lists show them ("20 Hz", "10 Mhz"): sent as they are, the
    // scope reads the unit (the suffix is case-blind, "Mhz" is megahertz as "MHZ" is).
    QString frequenceMini = QStringLiteral("20 Hz");
    QString frequenceMaxi = QStringLiteral("100 Hz");
    double vpp = 1;         // generator amplitude, peak-to-peak volts
    bool charge50 = false;  // the generator drives a 50 ohm load
    int points = 100;       // points of the sweep
};

// One row of the analysis table.
struct PointAnalyse {
    double frequence = 0;  // Hz
    double amplitude = 0;  // peak-to-peak volts at the input channel
    double gain = 0;       // dB
    double phase = 0;      // degrees, output against input
};

enum class EtatAnalyse {
    inactive,  // no run started by this engine
    enCours,   // the scope is sweeping; its end has not been reported yet
    terminee,  // the scope reported the end of the run
    arretee,   // the wait was stopped (the scope may still be sweeping)
    echec      // the scope could not be reached, or did not report the end in time
};

// What a read of the table brought.
struct LectureAnalyse {
    std::vector<PointAnalyse> points;  // at most TAnalyseIntegree::kMaxPoints
    int recus = 0;                     // rows the scope sent
    bool partielle = false;            // read while the run was still going on
    QString message;                   // French, empty when all of it arrived in full
};

class TAnalyseIntegree {
  public:
    // The graph's tables hold this many points.
    static constexpr int kMaxPoints = 256;
    // How often the end of a run is asked for, program milliseconds.
    static constexpr qint64 kSondageMs = 500;

    explicit TAnalyseIntegree(TAgilent& agilent);

    // Told every change of state.
    std::function<void(EtatAnalyse)> surEtat;

    // Sends the configuration, reads back what the scope refused, starts the run and asks for
    // the completion bit. False (state echec, message() says why) when the scope is not
    // connected; a refused setting does not stop the run: refus() and message() list it.
    bool demarre(const ReglagesAnalyse& reglages);
    // One look at the status: the state after it.
    EtatAnalyse pas();
    // Looks at the status with responsive pauses until the run ends, is stopped or outlasts
    // its bound.
    EtatAnalyse attendFin();
    // Ends the running wait at once; honoured before every command.
    void arrete();

    // Reads the table the scope holds now (during a run: the points measured so far) without
    // waiting. More rows than the tables hold are thinned evenly over the whole sweep, the
    // first and the last kept.
    LectureAnalyse lit();

    EtatAnalyse etat() const { return etat_; }
    // Commands of the last start that the scope refused, each with the error it queued.
    const QStringList& refus() const { return refus_; }
    // What the user should know about the last operation, in French; empty when all went well.
    const QString& message() const { return message_; }
    // The longest a run of these settings may take before the wait gives up, program ms.
    static qint64 dureeMaxMs(const ReglagesAnalyse& reglages);
    // The sent command texts, in order, for these settings (without the status commands).
    static QList<QByteArray> commandes(const ReglagesAnalyse& reglages);

  private:
    void change(EtatAnalyse etat);
    // Sends one command; the errors it queued go to refus_. False when stopped or unsent.
    bool envoie(const QByteArray& commande);
    QStringList erreursEnAttente();

    TAgilent& agilent_;
    EtatAnalyse etat_ = EtatAnalyse::inactive;
    bool arret_ = false;
    qint64 finMaxMs_ = 0;
    bool muet_ = false;  // the scope left a query unanswered: its error queue is not read
    QStringList refus_;
    QString message_;
};

// A frequency written as the lists show it ("20 Hz", "1 kHz", "10 Mhz"), in hertz; NaN when
// the text holds no number.
double frequenceTexte(const QString& texte);

// The vertical ranges the read sets: the gain between multiples of 20 dB enclosing the data
// (starting from 40 / -40), the phase between multiples of 90° enclosing it, widened by 10°
// (starting from 90 / -90).
struct AxeAnalyse {
    double mini;
    double maxi;
};
AxeAnalyse axeGain(const std::vector<PointAnalyse>& points);
AxeAnalyse axePhase(const std::vector<PointAnalyse>& points);
// The frequency range: first to last frequency; a single point (or a sweep of zero span)
// gets one decade around it, so that the logarithmic axis keeps a width.
AxeAnalyse axeFrequence(const std::vector<PointAnalyse>& points);
