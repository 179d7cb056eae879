/*
 * Draws the trace view from a TraceRecord fetched from the source at each call, and turns XY
 * pointer positions back into voltages. DrawG refits params to the area before every drawing.
 * EcranToGrandeur inverts those same params, so a read-out follows the scales last drawn. The time
 * mode draws channels against the index. The XY mode draws zero axes, the current curve and then
 * the stored curves.
 */
#include "scope/grapheosc.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "scope/dessin_trace.h"

TgrapheOsc::TgrapheOsc(Source source) : source_(std::move(source)) {
    // Without a primary screen the default width of 1920 stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        largeurEcran = screen->geometry().width();
}

void TgrapheOsc::DrawG(QPainter& painter) {
    if (PaintBox == nullptr) return;
    DrawG(painter, PaintBox->rect(), PaintBox->rect());
}

void TgrapheOsc::DrawG(QPainter& painter, const QRect& client, const QRect& clip) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(clip, dessin_trace::kFond);
    painter.setPen(QPen(dessin_trace::kArgent, 1, Qt::SolidLine));

    const TraceRecord r = source_ ? source_() : TraceRecord{};
    // Fewer than 16 samples leave only the background and keep the previous params.
    if (r.nombre() < 16) return;

    ajusteEchelles(params, client, r.format(), modeXY);
    if (!modeXY) {
        dessin_trace::dessineTemps(painter, params, r, clip,
                                   dessin_trace::pasTemps(largeurEcran, r.nombre()));
        return;
    }
    dessineAxesZero(painter, r, client);
    dessin_trace::dessineXY(painter, params, r, dessin_trace::kRouge);
    // Null entries are skipped; each stored curve takes the colour of its position in the list.
    for (std::size_t i = 0; i < oldCourbes.size(); ++i) {
        if (!oldCourbes[i]) continue;
        // A stored curve is drawn with the scales of the current acquisition.
        dessin_trace::dessineXY(painter, params, TraceRecord::de(*oldCourbes[i]),
                                dessin_trace::couleurCourbeStockee(static_cast<int>(i)));
    }
}

// Dotted white axes through the 0 V code of each channel, under the curves.
void TgrapheOsc::dessineAxesZero(QPainter& painter, const TraceRecord& r,
                                 const QRect& client) const {
    int x0 = 0;
    int y0 = 0;
    params.GrandeurToEcran(r.zero(1), r.zero(2), x0, y0);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    // Each dotted axis is drawn only when its zero falls inside the area.
    if (x0 >= client.left() && x0 <= client.right())
        painter.drawLine(x0, client.top(), x0, client.bottom());
    if (y0 >= client.top() && y0 <= client.bottom())
        painter.drawLine(client.left(), y0, client.right(), y0);
}

void TgrapheOsc::EcranToGrandeur(int& xi, int& yi, double& vx, double& vy) const {
    const TraceRecord r = source_ ? source_() : TraceRecord{};
    // Starting at 256 with a strict < keeps only samples nearer than 256 pixels, and the first of
    // equally near ones wins. With none, the pointer keeps its own position and is converted as it
    // stands.
    int meilleure = 256;
    int xs = xi;
    int ys = yi;
    const int dernier = r.dernier();
    for (int i = r.premier(); i <= dernier; ++i) {
        const std::int32_t a = r.code(1, i);
        const std::int32_t b = r.code(2, i);
        // Only drawn samples can be pointed at.
        if (r.isOK(a) != erNo || r.isOK(b) != erNo) continue;
        int x = 0;
        int y = 0;
        params.GrandeurToEcran(a, b, x, y);
        const int d = std::abs(x - xi) + std::abs(y - yi);
        if (d < meilleure) {
            meilleure = d;
            xs = x;
            ys = y;
        }
    }
    xi = xs;
    yi = ys;
    vx = r.valeurVolt(1, params.codeX(xi));
    vy = r.valeurVolt(2, params.codeY(yi));
}
