/*
 * Draws recorded channel samples on a QPainter. Traceur gathers consecutive valid screen points
 * into one polygon and draws it as a polyline when a gap breaks the run or when the Traceur is
 * destroyed. dessineTemps plots each active channel against its sample index, visiting one sample
 * in `pas`; it collects red marks for invalid samples and draws them after that channel's line.
 * dessineXY plots channel 2 against channel 1 over premier..dernier, and a point is drawn only
 * when both codes are valid.
 */
#include "scope/dessin_trace.h"

#include <QPolygon>
#include <vector>

namespace dessin_trace {

namespace {

// Collects the runs of valid samples as polylines; a run of one point draws nothing, as a move
// without a line.
class Traceur {
  public:
    explicit Traceur(QPainter& painter) : painter_(painter) {}
    // The destructor flushes the last run, so callers never need a final coupe().
    ~Traceur() { coupe(); }

    void ligneVers(const QPoint& pt) { run_.append(pt); }
    void deplaceVers(const QPoint& pt) {
        coupe();
        run_.append(pt);
    }
    // A run is drawn only with two points or more, and it is emptied either way, so a lone point
    // is dropped.
    void coupe() {
        if (run_.size() >= 2) painter_.drawPolyline(run_);
        run_.clear();
    }

  private:
    QPainter& painter_;
    QPolygon run_;
};

// Converts a pair of quantities to pixel coordinates through the trace parameters.
QPoint point(const ParamsTrace& p, double x, double y) {
    int xi = 0;
    int yi = 0;
    p.GrandeurToEcran(x, y, xi, yi);
    return {xi, yi};
}

}  // namespace

// Example: i = 0 gives d = 48 and red (207,0,0); i = 4 gives d = 240 and (15,0,0); i = 5 gives d =
// 288 mod 256 = 32 and (223,0,0), so the shades wrap around.
QColor couleurCourbeStockee(int i) {
    const int d = ((i + 1) * 48) % 256;
    auto assombrit = [d](int c) { return c > d ? c - d : 0; };
    return QColor(assombrit(kRouge.red()), assombrit(kRouge.green()), assombrit(kRouge.blue()));
}

// A count of zero or less returns 1 before the division. Example: width 1000 with 400 points gives
// 1000/400 + 1 = 3; with 2000 points it gives 0 + 1 = 1. A negative width counts as 0.
int pasTemps(int largeurEcran, int nbrePoints) {
    if (nbrePoints <= 0) return 1;
    return std::max(largeurEcran, 0) / nbrePoints + 1;
}

void dessineTemps(QPainter& painter, const ParamsTrace& p, const TraceRecord& r, const QRect& clip,
                  int pas) {
    const int n = r.nombre();
    // A step below 1 would leave k stuck at or below its start, so it is raised to 1.
    pas = std::max(pas, 1);
    std::vector<QPoint> marques;
    for (int voie = 1; voie <= 2; ++voie) {
        if (!r.active[voie - 1]) continue;
        painter.setPen(QPen(voie == 1 ? kVoie1 : kVoie2, 1));
        // Marks belong to one channel: they are cleared here and drawn in red after that channel's
        // line.
        marques.clear();
        auto marque = [&](Terreur etat, int x) {
            if (etat == erLow) marques.emplace_back(x, clip.bottom());
            if (etat == erHigh) marques.emplace_back(x, clip.top());
            if (etat == erHole) marques.emplace_back(x, clip.top() + 1);
        };
        {
            // The block scope destroys the Traceur, and so draws its last run, before the red
            // marks, so the marks land on top of the line.
            Traceur traceur(painter);
            // Sample 0 opens the line only when it holds a valid value: a line from a hole or
            // a clipped code would draw a stroke that the signal never made.
            const std::int32_t v0 = r.code(voie, 0);
            const QPoint p0 = point(p, 0, v0);
            const Terreur e0 = r.isOK(v0);
            bool precedentOK = e0 == erNo;
            if (precedentOK)
                traceur.deplaceVers(p0);
            else
                marque(e0, p0.x());
            // The last sample visited is the largest multiple of pas below n, which may come
            // before n - 1.
            for (int k = pas; k < n; k += pas) {
                const std::int32_t v = r.code(voie, k);
                const Terreur etat = r.isOK(v);
                const QPoint pt = point(p, k, v);
                if (etat == erNo) {
                    if (precedentOK)
                        traceur.ligneVers(pt);
                    else
                        traceur.deplaceVers(pt);
                    precedentOK = true;
                } else {
                    // An invalid sample closes the current run, so no line joins the samples on
                    // either side of it.
                    traceur.coupe();
                    marque(etat, pt.x());
                    precedentOK = false;
                }
            }
        }
        if (!marques.empty()) {
            painter.setPen(QPen(kRouge, 1));
            painter.drawPoints(marques.data(), static_cast<int>(marques.size()));
        }
    }
}

void dessineXY(QPainter& painter, const ParamsTrace& p, const TraceRecord& r,
               const QColor& couleur) {
    painter.setPen(QPen(couleur, 1));
    Traceur traceur(painter);
    bool precedentOK = false;  // the curve always starts with a move
    const int dernier = r.dernier();
    for (int i = r.premier(); i <= dernier; ++i) {
        const std::int32_t a = r.code(1, i);
        Terreur etat = r.isOK(a);
        std::int32_t b = 0;
        // Channel 2 is read only when channel 1 is valid. An invalid point on either channel skips
        // the point and breaks the line but leaves no mark, unlike the time drawing.
        if (etat == erNo) {
            b = r.code(2, i);
            etat = r.isOK(b);
        }
        if (etat != erNo) {
            precedentOK = false;
            continue;
        }
        const QPoint pt = point(p, a, b);
        if (precedentOK)
            traceur.ligneVers(pt);
        else
            traceur.deplaceVers(pt);
        precedentOK = true;
    }
}

}  // namespace dessin_trace
