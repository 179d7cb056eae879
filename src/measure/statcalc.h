#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <utility>

#include "quantities/unite.h"

class QPainter;

// Readings that take part in the statistics of one point; from the next one on, each new reading
// replaces the oldest, so the results describe the latest readings.
inline constexpr int kLecturesMax = 256;

using indiceStat = int;
using vecteurStat = std::array<double, 257>;

// Student coefficients of the 95 % and 99 % two-sided intervals for n degrees of freedom
// (n >= 1), in a closed form fitted to the Student table. It is furthest from the table at one
// degree of freedom, where it is low (11.18 instead of 12.71, 41.6 instead of 63.7).
double Student95(int n);
double Student99(int n);

// Half the standard normal density at z = -3.0, -2.9, ... 0.0.
extern const std::array<double, 31> densiteGauss;

// The statistics of the repeated readings of one measured quantity: minimum, maximum, mean,
// standard deviation, 95 % and 99 % uncertainties of the mean, and a histogram of 32 classes.
// The unit (Tunite) formats the values of the table; `nom` is the quantity's symbol.
class TcalculStatistique : public Tunite {
  public:
    // A display of the statistics (the table or the histogram), bound by the owning window and
    // refreshed after each reading while it is visible. The statistics do not own it.
    class Affichage {
      public:
        virtual ~Affichage() = default;
        virtual bool estVisible() const = 0;
        virtual void rafraichit() = 0;
    };

    TcalculStatistique();

    // Number of readings that take part, 0..256.
    int Nbre = 0;
    double Min = 0;
    double Max = 0;
    double Moyenne = 0;
    double sigma = 0;  // standard deviation, n - 1 denominator
    double t95 = 0;    // 95 % uncertainty of the mean
    double t99 = 0;    // 99 % uncertainty of the mean
    // The readings that take part, sorted, in entries 0..Nbre-1 (after a computation).
    vecteurStat Donnees{};

    // Histogram: class i covers (BornesDist[i-1], BornesDist[i]]; class 0 gathers what lies below
    // BornesDist[0] and is never drawn. Valid only while classesValides is set.
    double EcartDist = 0;
    double DebutDist = 0;
    double maxDist = 0;
    vecteurStat MoyDist{};
    vecteurStat NbreDist{};
    vecteurStat BornesDist{};
    // The classes describe the readings now held (at least 10, with a spread the class bounds
    // can resolve).
    bool classesValides = false;

    Affichage* StatGrid = nullptr;
    Affichage* StatPaint = nullptr;
    // Background of the drawing; invalid or black means the palette's button face.
    QColor couleurFond;
    // Drawing transform: x pixel = ax * value + bx, y pixel = ay * count + by.
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;

    // Adds a reading (a NaN or infinite one is ignored), recomputes, refreshes the visible
    // displays.
    void AjouteValeur(double avaleur);
    // Starts a new series. The results keep their values until two new readings are in; the
    // uncertainty of a quantity does not use them meanwhile (see Tvoie).
    void reset();
    // Recomputes every result from the readings; nothing while fewer than 2 are held.
    void Calcul();
    void WindowXY(double xr, double yr, int& xi, int& yi) const;

    // The table: label and value of rows 0..5 ("Taille ", "Mini", "Maxi", "Moyenne",
    // "Ecart-type ", "U(m,95%)"); the values of rows 1..5 are empty below 3 readings.
    std::array<std::pair<QString, QString>, 6> lignesStat() const;
    // Refresh the bound table / drawing (nothing when none is bound).
    void AfficheStat();
    void DrawStat();
    // What the drawing shows instead of a histogram: "Nombre=7<10" below 10 readings,
    // nom + " constante" without a spread; empty when it shows the histogram.
    QString messageStat() const;
    // Draws the histogram and its normal curve into the rectangle (0, 0, largeur, hauteur).
    void DrawStat(QPainter& painter, int largeur, int hauteur);

    // Slot of the circular store that receives the next reading.
    int indexStat() const { return indexStat_; }

  private:
    void CalculParametres();
    void CalculDistribution();
    void ChoixEchelles(int largeur, int hauteur);
    void TraceHistogramme(QPainter& painter, int hauteur);
    void TraceGauss(QPainter& painter, const QColor& fond);

    // The readings in arrival order, a circular store of the latest kLecturesMax.
    std::array<double, kLecturesMax> lectures_{};
    int indexStat_ = 0;
};
