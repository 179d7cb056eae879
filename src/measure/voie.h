#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "drivers/mesures_partagees.h"
#include "measure/statcalc.h"

// Which formula gives the uncertainty of a reading.
enum TCalculIncertitude : std::uint8_t {
    ciNone,        // no uncertainty
    ciFreq,        // a frequency
    ciTemps,       // a duration (pulse width, rise or fall time)
    ciTension,     // a voltage level (mean, base, top, maximum, minimum)
    ciDuty,        // a ratio in percent (duty cycle, overshoot)
    ciPhase,       // a phase difference in degrees
    ciTensionEff,  // an amplitude-like voltage (RMS, amplitude, peak to peak)
    ciGain         // a gain (its uncertainty is built by the window from those of its voltages)
};

using indiceVecteur = int;
using vecteur = std::array<double, 257>;
using indiceVoieMult = int;

// Points a graph records (indices 0..255 of the point tables).
inline constexpr int kPointsMax = 256;

// The description of a measured quantity, as the shipped tables give it.
struct TvoieAgilent {
    double mini;
    double maxi;
    QString Nom;
    QByteArray Command;  // measurement keyword sent to the oscilloscope; empty when computed
    QString nomUnite;
    QString Signif;
    bool Positive;
    TCalculIncertitude CalculIncertitude;
    int NumVoie;
};

// The five quantities of the multimeter window when it opens: frequency, the RMS voltage of
// each channel, the phase between them, the gain.
extern const std::array<TvoieAgilent, 5> voiesMultDefaut;
// The 15 measurement kinds the channel dialog offers, in the order of its list.
extern const std::array<TvoieAgilent, 15> listeGrandeurs;

// One measured quantity: its description, its latest reading with its uncertainty, the values
// and uncertainties of the recorded points, the range its graph draws, and the statistics of
// the readings of the point under way.
class Tvoie {
  public:
    Tvoie();
    Tvoie(const Tvoie&) = delete;
    Tvoie& operator=(const Tvoie&) = delete;

    // Screen transform of the graph axis that carries the quantity (set by the graph):
    // coordinate = a * x + b, with log10 x for x on a logarithmic axis.
    double a = 1;
    double b = 0;
    double valeurCourante = 1;
    double oldValeur;  // last good reading (NaN at first)
    double calibre = 0;
    double incertitudeCourante = 0;
    double fullScale = 0;        // full vertical range of the channel, V (8 divisions)
    double offset = 0;           // vertical offset of the channel, V, signed
    double incertitudeType = 0;  // the instrument's own voltage uncertainty for the channel, V
    vecteur valeur{};
    vecteur incertitude{};
    bool AxeLog = false;
    int posCurseur = -1;  // coordinate of the current value's marker, -1 when none
    double mini = 0;
    double maxi = 1;
    double miniLog = 0.01;
    QString Nom;
    QByteArray Command;
    QString nomUnite;
    QString Signif;
    bool Positive = true;
    TCalculIncertitude CalculIncertitude = ciNone;
    bool erreurLecture = false;
    int NumVoie = 1;
    bool active = true;
    QColor color{Qt::black};
    TcalculStatistique stat;

    // Takes the nine fields of a description; the statistics take its symbol and unit.
    void Assign(const TvoieAgilent& d);

    // The channel's settings as read from the oscilloscope: fullScale, offset and the
    // InfiniiVision voltage uncertainty (0.0425 x full scale + 0.01 x |offset|) / sqrt(3).
    void setReglagesVoie(double voltsParDivision, double offsetVolts);

    // Screen coordinate of x on this quantity's axis; none for a value that has none (NaN,
    // infinite, not positive on a logarithmic axis) or while the axis has no usable range.
    std::optional<int> GrandeurToEcran(double x) const;

    // Adds valeurCourante to the statistics and computes incertitudeCourante, with the formulas
    // of the families other than InfiniiVision (SetIncertitude) or of InfiniiVision
    // (SetIncertitudeDSOX), from baseDeTemps and frequenceMesuree, then folds in the spread of
    // the readings as `composee` says: 0 no, 1 the 95 % uncertainty of the mean, 2 the standard
    // deviation. Without an argument, the choice of the CSV options applies. The spread is
    // folded in only when at least two readings of the current point are in. A NaN reading
    // has a NaN uncertainty.
    void SetIncertitude();
    void SetIncertitudeDSOX();
    void SetIncertitude(int composee);
    void SetIncertitudeDSOX(int composee);

    // The value written for the screen with the quantity's unit: "15.3 mV", "12.5 °", "-6.0 dB";
    // " ? " for a value that is missing or that the unit cannot show (a gain of 0 in dB).
    QString StrValeur(double nombre) const;
    // Nom + "=" + StrValeur(valeurCourante).
    QString AffVoltmetre() const;

  private:
    void calculeIncertitude(bool dsox, int composee);
};
