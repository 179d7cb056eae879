/*
 * Draws the multimeter's graph: the frequency of each recorded point runs along the horizontal
 * axis, and the other four quantities are plotted against it as coloured crosses, over grids that
 * follow each axis's scale. Points are stored per quantity in voies at a shared index, so
 * EnregistrePointCourant, tri and the drawing all write, move or read index i of every quantity
 * together. DrawG stores the drawing area in LimiteCourbe and computes every axis's transform from
 * it through transformes. It then draws the grids, the crosses and the cursor of the current
 * values, all of which need those transforms.
 */
#include "measure/graphe_mult.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "quantities/number_format.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The transform of one axis from its range onto the pixels e0 (low end) .. e1 (high end). A
// logarithmic axis starts at `bas`, raised to `plancher` when below, and spans at least a
// decade. An axis whose range gives no usable transform (NaN, empty, reversed, infinite) gets
// NaN, so that nothing is placed on it.
void regleAxe(Tvoie& q, double& bas, double plancher, bool log, double e0, double e1) {
    // a and b are chosen so that a·log10(v) + b (a·v + b on a linear axis) gives e0 at the low end
    // and e1 at maxi. Example: bas 10, maxi 10000, e0 0, e1 300 gives a = 300/3 = 100 and b =
    // -100, so 100 lands on pixel 100. bas and q.maxi are references into the quantity, so raising
    // them here changes its stored range.
    double a = kNaN;
    double b = kNaN;
    if (log) {
        if (bas < plancher) bas = plancher;
        // Keeps at least one decade: with bas 50 and maxi 200, maxi becomes 500.
        if (10 * bas > q.maxi) q.maxi = 10 * bas;
        if (std::isfinite(bas) && std::isfinite(q.maxi) && q.maxi > bas) {
            a = (e1 - e0) / std::log10(q.maxi / bas);
            b = e0 - std::log10(bas) * a;
        }
    } else if (std::isfinite(q.mini) && std::isfinite(q.maxi) && q.maxi > q.mini) {
        a = (e1 - e0) / (q.maxi - q.mini);
        b = e0 - q.mini * a;
    }
    // A zero slope would put every value on one pixel. The two coefficients always become NaN
    // together.
    if (!std::isfinite(a) || a == 0 || !std::isfinite(b)) a = b = kNaN;
    q.a = a;
    q.b = b;
}

// Testing a alone is enough because regleAxe never leaves one coefficient NaN without the other.
bool transformeValide(const Tvoie& q) {
    return std::isfinite(q.a);
}

// Text with its top-left corner at (x, y).
void texteEn(QPainter& p, int x, int y, const QString& s) {
    p.drawText(x, y + p.fontMetrics().ascent(), s);
}

// A label beside a grid line, kept whole inside the area when the line runs along its edge.
void etiquette(QPainter& p, const QRect& zone, int x, int yLigne, const QString& s) {
    const int h = p.fontMetrics().height();
    // Example: for an area from 0 to 300 and text 20 px high, a line at 300 would put the text at
    // 290; it is held at 280 so the text stays inside.
    const int y = std::clamp(yLigne - h / 2, zone.top(), zone.top() + zone.height() - h);
    texteEn(p, x, y, s);
}

// x is greater than y for the sort: a point without a frequency comes after every other.
bool apres(double x, double y) {
    // A NaN x sorts after any number. Two NaNs, or a number against a NaN, give false, so the
    // insertion sort leaves them where they are.
    if (std::isnan(x)) return !std::isnan(y);
    return x > y;
}

}  // namespace

// Quantity 0 is the horizontal axis and starts logarithmic. Quantity 4 starts hidden, so DrawAxis
// draws the plain horizontal grid instead of the gain grid.
TgrapheMult::TgrapheMult() {
    voies[0].color = QColor(0, 0, 0);
    voies[1].color = QColor(255, 255, 0);
    voies[2].color = QColor(0, 255, 0);
    voies[3].color = QColor(255, 0, 255);
    voies[4].color = QColor(0, 255, 255);
    voies[0].AxeLog = true;
    voies[4].active = false;
}

void TgrapheMult::setNbrePoints(int n) {
    // Example: -3 becomes 0, and anything above kPointsMax becomes kPointsMax.
    nbrePoints_ = std::clamp(n, 0, kPointsMax);
}

// Stores each active quantity's current value and uncertainty as point n and clears its running
// statistics; an inactive quantity's slot n is left as it was. Once kPointsMax points are stored,
// returns false and changes nothing.
bool TgrapheMult::EnregistrePointCourant() {
    const int n = nbrePoints_;
    if (n >= kPointsMax) return false;
    const auto i = static_cast<std::size_t>(n);
    for (Tvoie& q : voies) {
        if (!q.active) continue;
        q.valeur[i] = q.valeurCourante;
        q.stat.reset();
        q.incertitude[i] = q.incertitudeCourante;
    }
    nbrePoints_ = n + 1;
    if (redessine) redessine();
    return true;
}

// Insertion sort of the points by frequency (quantity 0). It moves all five quantities' values and
// uncertainties together so each point stays whole. Equal frequencies keep their order, and points
// without a frequency end up last.
void TgrapheMult::tri() {
    const int n = nbrePoints_;
    for (int i = 1; i < n; ++i) {
        std::array<double, 5> v{};
        std::array<double, 5> u{};
        for (std::size_t k = 0; k < 5; ++k) {
            v[k] = voies[k].valeur[static_cast<std::size_t>(i)];
            u[k] = voies[k].incertitude[static_cast<std::size_t>(i)];
        }
        int j = i;
        while (j > 0 && apres(voies[0].valeur[static_cast<std::size_t>(j - 1)], v[0])) {
            for (Tvoie& q : voies) {
                q.valeur[static_cast<std::size_t>(j)] = q.valeur[static_cast<std::size_t>(j - 1)];
                q.incertitude[static_cast<std::size_t>(j)] =
                    q.incertitude[static_cast<std::size_t>(j - 1)];
            }
            --j;
        }
        for (std::size_t k = 0; k < 5; ++k) {
            voies[k].valeur[static_cast<std::size_t>(j)] = v[k];
            voies[k].incertitude[static_cast<std::size_t>(j)] = u[k];
        }
    }
    if (voies[3].nomUnite != QStringLiteral("°")) return;
    // Each phase is brought within half a turn of the previous one; a point without a phase is
    // skipped, so that it does not cut the chain.
    vecteur& phi = voies[3].valeur;
    double precedente = kNaN;
    for (int i = 0; i < n; ++i) {
        double& p = phi[static_cast<std::size_t>(i)];
        if (!std::isfinite(p)) continue;
        // Example: with a previous phase of 170°, a phase of -175° gives -345/360, which rounds to
        // -1, so 360 is added and it becomes 185°.
        if (std::isfinite(precedente)) p -= 360 * std::nearbyint((p - precedente) / 360);
        precedente = p;
    }
}

void TgrapheMult::resetStat() {
    for (Tvoie& q : voies) q.stat.reset();
}

void TgrapheMult::transformes() {
    // The frequency runs left to right with a floor of 1. The other axes run from the bottom pixel
    // to the top one, so their slope is negative and larger values sit higher; their floor is
    // 1e-4, and a logarithmic one starts at miniLog rather than mini.
    const double gauche = LimiteCourbe.left();
    const double droite = LimiteCourbe.left() + LimiteCourbe.width();
    const double haut = LimiteCourbe.top();
    const double bas = LimiteCourbe.top() + LimiteCourbe.height();
    Tvoie& f = voies[0];
    regleAxe(f, f.mini, 1, f.AxeLog, gauche, droite);
    for (std::size_t k = 1; k < 5; ++k) {
        Tvoie& q = voies[k];
        regleAxe(q, q.AxeLog ? q.miniLog : q.mini, 1e-4, q.AxeLog, bas, haut);
    }
}

void TgrapheMult::DrawG(QPainter& painter, const QRect& client, bool avecCurseur) {
    // Must be set before transformes, which reads it, as do the grid and cross drawing that
    // follow.
    LimiteCourbe = client;
    painter.save();
    painter.setClipRect(client);
    painter.setFont(QFont(QStringLiteral("Segoe UI"), 12));
    painter.fillRect(client, couleurFond);
    painter.setPen(QPen(couleurGrille, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // Half the arm of a cross, 1/128 of the larger side: 640 × 384 gives 5 for both. An area under
    // 128 px on each side gives 0.
    dimY = client.height() / 128;
    dimX = client.width() / 128;
    dimX = dimY = std::max(dimX, dimY);
    transformes();
    if (Quadrillage) DrawAxis(painter);
    for (int i = 0; i < nbrePoints_; ++i)
        for (int k = 1; k < 5; ++k)
            if (voies[static_cast<std::size_t>(k)].active)
                TraceCroix(painter, voies[0].valeur[static_cast<std::size_t>(i)],
                           voies[static_cast<std::size_t>(k)].valeur[static_cast<std::size_t>(i)],
                           k);
    // Every posCurseur reads -1 unless TraceCurseur then places it.
    for (Tvoie& q : voies) q.posCurseur = -1;
    if (avecCurseur) TraceCurseur(painter);
    painter.restore();
}

void TgrapheMult::LineG(QPainter& painter, int x1, int y1, int x2, int y2) {
    painter.drawLine(x1, y1, x2, y2);
}

void TgrapheMult::TraceCroix(QPainter& painter, double xr, double yr, int v) {
    const Tvoie& q = voies[static_cast<std::size_t>(v)];
    // A value without a coordinate (missing, or not positive on a logarithmic axis) is not
    // drawn at all rather than on an edge.
    const auto xs = voies[0].GrandeurToEcran(xr);
    const auto ys = q.GrandeurToEcran(yr);
    if (!xs || !ys) return;
    painter.setPen(QPen(q.color, 1, Qt::SolidLine));
    LineG(painter, *xs - dimX, *ys, *xs + dimX, *ys);
    LineG(painter, *xs, *ys - dimY, *xs, *ys + dimY);
}

void TgrapheMult::TraceCurseur(QPainter& painter) {
    // With ErreurLectureGlb set nothing is placed, so every posCurseur stays at the -1 set by
    // DrawG.
    if (ErreurLectureGlb) return;
    const auto x = voies[0].GrandeurToEcran(voies[0].valeurCourante);
    voies[0].posCurseur = x.value_or(-1);
    for (std::size_t k = 1; k < 5; ++k) {
        Tvoie& q = voies[k];
        if (!q.active) continue;
        // The frequency's posCurseur holds an x pixel and every other one a y pixel. A quantity
        // keeps its y even when the frequency has no x, but is then not drawn. Cursor arms are
        // twice a cross's arm and 3 px wide.
        q.posCurseur = q.GrandeurToEcran(q.valeurCourante).value_or(-1);
        if (q.posCurseur < 0 || !x) continue;
        painter.setPen(QPen(q.color, 3, Qt::SolidLine));
        const int y = q.posCurseur;
        LineG(painter, *x - 2 * dimX, y, *x + 2 * dimX, y);
        LineG(painter, *x, y - 2 * dimY, *x, y + 2 * dimY);
    }
}

// The vertical lines follow the frequency axis. The horizontal ones are the gain grid when gain is
// shown and the plain tenths grid otherwise, with the phase grid drawn over them when phase is
// shown.
void TgrapheMult::DrawAxis(QPainter& painter) {
    if (voies[0].AxeLog)
        GrilleFreqLog(painter);
    else
        GrilleFreqLin(painter);
    // The name of the horizontal quantity in the top right corner, against the edge, so that it
    // stays clear of the labels of the phase grid.
    painter.setPen(couleurGrille);
    const int largeurNom = painter.fontMetrics().horizontalAdvance(voies[0].Nom);
    texteEn(painter, LimiteCourbe.left() + LimiteCourbe.width() - largeurNom - 2,
            LimiteCourbe.top() + 2, voies[0].Nom);
    if (!voies[4].active)
        GrilleHorizontale(painter);
    else if (voies[4].AxeLog)
        GrilleGainLog(painter);
    else
        GrilleGainLin(painter);
    if (voies[3].active) GrillePhase(painter);
}

void TgrapheMult::GrilleFreqLog(QPainter& painter) {
    const Tvoie& f = voies[0];
    if (!transformeValide(f)) return;
    const int haut = LimiteCourbe.top();
    const int bas = LimiteCourbe.top() + LimiteCourbe.height();
    // Dotted lines at 2 to 9 times each decade appear only when the range spans at most four
    // decades. Example: 100 to 10000 gives d0 = 2 and d1 = 4, with dotted lines. Anything beyond
    // the area is cut by the clip rectangle set in DrawG.
    const bool intermediaires = std::log10(f.maxi / f.mini) <= 4;
    const int d0 = static_cast<int>(std::trunc(std::log10(f.mini)));
    const int d1 = static_cast<int>(std::ceil(std::log10(f.maxi)));
    for (int d = d0; d <= d1; ++d) {
        const double decade = std::pow(10.0, d);
        painter.setPen(QPen(couleurGrille, 1, Qt::SolidLine));
        if (const auto x = f.GrandeurToEcran(decade)) LineG(painter, *x, haut, *x, bas);
        if (!intermediaires) continue;
        painter.setPen(QPen(couleurGrille, 1, Qt::DotLine));
        for (int k = 2; k <= 9; ++k)
            if (const auto x = f.GrandeurToEcran(k * decade)) LineG(painter, *x, haut, *x, bas);
    }
}

void TgrapheMult::GrilleFreqLin(QPainter& painter) {
    const int l = LimiteCourbe.left();
    const int w = LimiteCourbe.width();
    painter.setPen(QPen(couleurGrille, 1, Qt::DotLine));
    for (int i = 0; i <= 10; ++i) {
        // Integer arithmetic places the 11 lines: with w 305 the line for i = 5 sits at l + 152.
        const int x = l + i * w / 10;
        LineG(painter, x, LimiteCourbe.top(), x, LimiteCourbe.top() + LimiteCourbe.height());
    }
}

void TgrapheMult::GrilleHorizontale(QPainter& painter) {
    const int t = LimiteCourbe.top();
    const int h = LimiteCourbe.height();
    painter.setPen(QPen(couleurGrille, 1, Qt::DotLine));
    for (int i = 0; i <= 10; ++i) {
        const int y = t + i * h / 10;
        LineG(painter, LimiteCourbe.left(), y, LimiteCourbe.left() + LimiteCourbe.width(), y);
    }
}

void TgrapheMult::GrilleGainLog(QPainter& painter) {
    const Tvoie& g = voies[4];
    if (!transformeValide(g)) return;
    const int gauche = LimiteCourbe.left();
    const int droite = gauche + LimiteCourbe.width();
    // Each decade of gain is labelled 20·d dB: a gain of 10 gives 20dB, 0.1 gives -20dB.
    const int d0 = static_cast<int>(std::trunc(std::log10(g.miniLog)));
    const int d1 = static_cast<int>(std::ceil(std::log10(g.maxi)));
    for (int d = d0; d <= d1; ++d) {
        const auto y = g.GrandeurToEcran(std::pow(10.0, d));
        if (!y) continue;
        painter.setPen(QPen(g.color, 1, Qt::DashLine));
        LineG(painter, gauche, *y, droite, *y);
        painter.setPen(g.color);
        etiquette(painter, LimiteCourbe, gauche + 3, *y,
                  QString::number(20 * d) + QStringLiteral("dB"));
    }
}

void TgrapheMult::GrilleGainLin(QPainter& painter) {
    const Tvoie& g = voies[4];
    if (!transformeValide(g)) return;
    const int gauche = LimiteCourbe.left();
    const int droite = gauche + LimiteCourbe.width();
    // Nine interior lines at tenths of the range: with mini 0 and maxi 10 they sit at 1 to 9, each
    // labelled with its value and no unit.
    const double pas = (g.maxi - g.mini) / 10;
    for (int i = 1; i <= 9; ++i) {
        const double v = g.mini + i * pas;
        const auto y = g.GrandeurToEcran(v);
        if (!y) continue;
        painter.setPen(QPen(couleurGrille, 1, Qt::DashLine));
        LineG(painter, gauche, *y, droite, *y);
        painter.setPen(g.color);
        etiquette(painter, LimiteCourbe, gauche, *y, formatValeurUnite(v, QString()));
    }
}

void TgrapheMult::GrillePhase(QPainter& painter) {
    const Tvoie& p = voies[3];
    if (!transformeValide(p)) return;
    // The labels sit in a column four letter widths from the right edge, and the lines stop 8 px
    // before it.
    const int xt = LimiteCourbe.left() + LimiteCourbe.width() -
                   4 * painter.fontMetrics().horizontalAdvance(QLatin1Char('A'));
    // Lines at -180, -90, 0, 90 and 180 degrees; only the zero line is solid.
    for (int k = -2; k <= 2; ++k) {
        const auto y = p.GrandeurToEcran(90.0 * k);
        if (!y) continue;
        painter.setPen(QPen(p.color, 1, k == 0 ? Qt::SolidLine : Qt::DotLine));
        LineG(painter, LimiteCourbe.left(), *y, xt - 8, *y);
        painter.setPen(p.color);
        etiquette(painter, LimiteCourbe, xt, *y, QString::number(90 * k));
    }
}
