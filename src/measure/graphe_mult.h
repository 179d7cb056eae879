#pragma once

#include <QColor>
#include <QRect>
#include <array>
#include <functional>

#include "measure/voie.h"

class QPainter;

// Grid lines and default text of the graphs.
inline const QColor couleurGrille{192, 192, 192};

// The points of a frequency response and their drawing. voies[0] is the horizontal axis (the
// frequency); voies[1..4] are drawn against it, each on its own vertical scale and in its own
// colour. A point holds the value and uncertainty of every active quantity.
class TgrapheMult {
  public:
    TgrapheMult();
    TgrapheMult(const TgrapheMult&) = delete;
    TgrapheMult& operator=(const TgrapheMult&) = delete;

    int dimY = 4;  // half height of a point cross, pixels
    int dimX = 2;  // half width
    bool Quadrillage = true;
    // A reading of the current cycle failed: no current-value cross.
    bool ErreurLectureGlb = false;
    std::array<Tvoie, 5> voies;
    QRect LimiteCourbe;  // the drawing area at the last drawing
    QColor couleurFond{Qt::black};
    // Asked after a point is recorded, so that the view showing the graph repaints it.
    std::function<void()> redessine;

    // Recorded points, 0..kPointsMax.
    int NbrePoints() const { return nbrePoints_; }
    // Fewer points (undo, clear), or points the owner wrote into the tables itself; kept
    // within 0..kPointsMax.
    void setNbrePoints(int n);

    // Records the current readings of the active quantities as a new point and resets their
    // statistics. False, and nothing changes, when the table is full.
    bool EnregistrePointCourant();
    // Sorts the points by frequency (equal frequencies keep their order, a point without a
    // frequency goes last) and unwraps the phase of voies[3] when it is in degrees.
    void tri();
    void resetStat();

    // Draws into `client`; with avecCurseur, also the crosses of the current readings.
    void DrawG(QPainter& painter, const QRect& client, bool avecCurseur);

  private:
    void transformes();
    void DrawAxis(QPainter& painter);
    void TraceCroix(QPainter& painter, double xr, double yr, int v);
    void TraceCurseur(QPainter& painter);
    void LineG(QPainter& painter, int x1, int y1, int x2, int y2);
    void GrilleFreqLog(QPainter& painter);
    void GrilleFreqLin(QPainter& painter);
    void GrilleHorizontale(QPainter& painter);
    void GrilleGainLog(QPainter& painter);
    void GrilleGainLin(QPainter& painter);
    void GrillePhase(QPainter& painter);

    int nbrePoints_ = 0;
};
