// Time per frame of the trace view drawing the largest record (65536 samples on both channels,
// a 1920-pixel screen, so every sample is visited), beside a plain QPainter polyline of the same
// points drawn in the same run. Prints both times and their ratio.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drivers/data_agilent.h"
#include "scope/grapheosc.h"

namespace {

constexpr int kLargeur = 1920;
constexpr int kHauteur = 1000;

// Two sines in 16-bit codes, ten periods across the record, with a few holes and clips so that
// the view's breaks are part of the cost.
void remplit(TDataAgilent& d) {
    d.NbrePoints = kSamplesPerChannel;
    d.debut = 0;
    d.fin = kSamplesPerChannel - 1;
    d.codage = kCodageMot;
    d.infiniVision = true;
    for (int i = 0; i < kSamplesPerChannel; ++i) {
        const double a = 2 * M_PI * 10 * i / kSamplesPerChannel;
        d.voies[1].valeurInt[i] = 32768 + static_cast<int>(20000 * std::sin(a));
        d.voies[2].valeurInt[i] = 32768 + static_cast<int>(12000 * std::sin(a - 1.0));
    }
    for (int i = 1000; i < kSamplesPerChannel; i += 8192) d.voies[2].valeurInt[i] = 0;
}

template <typename F>
double msParImage(int images, F dessine) {
    dessine();  // warm-up
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < images; ++k) dessine();
    return static_cast<double>(t.nsecsElapsed()) / 1e6 / images;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const int images = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    TDataAgilent acq;
    remplit(acq);
    TgrapheOsc vue([&acq] { return TraceRecord::de(acq); });
    vue.largeurEcran = kLargeur;

    QImage image(kLargeur, kHauteur, QImage::Format_RGB32);
    const QRect zone = image.rect();

    const double msVue = msParImage(images, [&] {
        QPainter p(&image);
        vue.DrawG(p, zone, zone);
    });

    // Reference: the same mapped points of both channels as two polylines, on the same
    // background, without looking at sample states.
    QPolygon lignes[2];
    for (int v = 1; v <= 2; ++v) {
        lignes[v - 1].reserve(kSamplesPerChannel);
        for (int i = 0; i < kSamplesPerChannel; ++i) {
            int x = 0;
            int y = 0;
            vue.params.GrandeurToEcran(i, acq.voies[v].valeurInt[i], x, y);
            lignes[v - 1].append(QPoint(x, y));
        }
    }
    const double msReference = msParImage(images, [&] {
        QPainter p(&image);
        p.fillRect(zone, Qt::black);
        p.setPen(QPen(QColor(255, 255, 0), 1));
        p.drawPolyline(lignes[0]);
        p.setPen(QPen(QColor(0, 255, 0), 1));
        p.drawPolyline(lignes[1]);
    });

    std::printf("record: %d samples x 2 channels, image %dx%d, %d frames each\n",
                kSamplesPerChannel, kLargeur, kHauteur, images);
    std::printf("trace view (TgrapheOsc::DrawG): %8.3f ms/frame\n", msVue);
    std::printf("plain QPainter polylines:       %8.3f ms/frame\n", msReference);
    std::printf("ratio view / reference:         %8.2f\n", msVue / msReference);
    return 0;
}
