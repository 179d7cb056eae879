/*
 * Draws the statistics panel of one quantity: a filled background, then either a short message or
 * the histogram of its classes with a line at the mean and the normal curve. DrawStat calls
 * ChoixEchelles before the two tracing steps, because both convert values to pixels through
 * WindowXY with the ax, bx, ay, by it sets. The classes and the curve use the results of the last
 * computation (sigma, EcartDist, BornesDist, NbreDist, maxDist).
 */
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "measure/statcalc.h"

namespace {

// Text with its top-left corner at (x, y).
void texteEn(QPainter& p, int x, int y, const QString& s) {
    p.drawText(x, y + p.fontMetrics().ascent(), s);
}

}  // namespace

QString TcalculStatistique::messageStat() const {
    if (Nbre < 10) return QStringLiteral("Nombre=%1<10").arg(Nbre);
    // No spread, or one below what the values can resolve next to their mean.
    if (sigma == 0 || !classesValides) return nom + QStringLiteral(" constante");
    return QString();
}

void TcalculStatistique::DrawStat(QPainter& painter, int largeur, int hauteur) {
    painter.save();
    const QColor fond = couleurFond.isValid() && couleurFond != QColor(Qt::black)
                            ? couleurFond
                            : QGuiApplication::palette().color(QPalette::Button);
    painter.setBrush(fond);
    painter.setPen(QPen(fond, 1, Qt::SolidLine));
    painter.drawRect(0, 0, largeur, hauteur);
    QFont police = painter.font();
    police.setPointSize(10);
    painter.setFont(police);
    painter.setPen(Qt::black);
    // messageStat is empty only with at least 10 readings, a non-zero sigma and valid classes, so
    // the scales below never divide by a zero sigma.
    if (const QString message = messageStat(); !message.isEmpty()) {
        texteEn(painter, 4, hauteur / 2, message);
    } else {
        ChoixEchelles(largeur, hauteur);
        TraceHistogramme(painter, hauteur);
        TraceGauss(painter, fond);
    }
    painter.restore();
}

void TcalculStatistique::ChoixEchelles(int largeur, int hauteur) {
    // Expected count per class of a normal distribution at its mode is 0.2 K (0.4 K at most,
    // but the top of a histogram rarely reaches it).
    const double K = 2 * Nbre * EcartDist / sigma;
    // The height covers at least the tallest bar plus one. Example: Nbre 100 and EcartDist equal
    // to sigma give K 200 and 0.2 K 40; with maxDist 30 the height is 40 counts, and ay is
    // -hauteur/40, so a count of 0 lands on the bottom edge.
    double h = maxDist + 1;
    if (0.2 * K > h) h = 0.2 * K;
    ay = -hauteur / h;
    by = hauteur;
    std::size_t i = 1;
    while (i < 32 && NbreDist[i] == 0) ++i;
    // The width runs from the lower bound of the first non-empty class to the upper bound of the
    // last one.
    const double x0 = BornesDist[i - 1];
    std::size_t j = 32;
    while (j > 1 && NbreDist[j] == 0) --j;
    const double x1 = BornesDist[j];
    ax = largeur / (x1 - x0);
    bx = -x0 * ax;
}

void TcalculStatistique::TraceHistogramme(QPainter& painter, int hauteur) {
    painter.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    int xprev = 0;
    int ybase = 0;
    WindowXY(BornesDist[0], 0, xprev, ybase);
    for (std::size_t i = 1; i <= 32; ++i) {
        int xi = 0;
        int yi = 0;
        WindowXY(BornesDist[i], NbreDist[i], xi, yi);
        // A bar whose right edge is at or left of pixel 0 is skipped; each bar starts one pixel
        // after the previous one's right edge, leaving a one-pixel gap.
        if (NbreDist[i] > 0 && xi > 0) {
            const int gauche = std::max(xprev, 0);
            painter.drawRect(QRect(QPoint(gauche, yi), QPoint(xi - 1, ybase)));
        }
        xprev = xi + 1;
    }
    int xm = 0;
    int ym = 0;
    WindowXY(Moyenne, 0, xm, ym);
    painter.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    painter.drawLine(xm, 0, xm, hauteur);
}

void TcalculStatistique::TraceGauss(QPainter& painter, const QColor& fond) {
    const double K = 2 * Nbre * EcartDist / sigma;
    // Point i sits at z = (i - 30)/10, matching densiteGauss; each point is mirrored to 60 - i,
    // and i = 30 writes the centre twice.
    const double pas = sigma / 10;
    QPolygon courbe(61);
    for (int i = 0; i <= 30; ++i) {
        // K times the half density is the expected count per class: with K 200 the peak is about
        // 39.9.
        const double y = K * densiteGauss[static_cast<std::size_t>(i)];
        int xi = 0;
        int yi = 0;
        WindowXY(Moyenne + (i - 30) * pas, y, xi, yi);
        courbe[i] = QPoint(xi, yi);
        WindowXY(Moyenne + (30 - i) * pas, y, xi, yi);
        courbe[60 - i] = QPoint(xi, yi);
    }
    const QColor couleur = fond == QColor(Qt::red) ? Qt::white : Qt::red;
    painter.setPen(QPen(couleur, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(courbe);
}
