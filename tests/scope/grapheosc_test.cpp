#include "scope/grapheosc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "scope/dessin_trace.h"

namespace {

// The driver's current acquisition, as the view's source sees it: InfiniiVision words, channel
// 1 rising along a diagonal and channel 2 following it, 0 V at code 32768, 1 mV per code.
struct Vue : ::testing::Test {
    TDataAgilent acq;
    bool actif1 = true;
    bool actif2 = true;
    TgrapheOsc graphe{[this] {
        TraceRecord r = TraceRecord::de(acq);
        r.active = {actif1, actif2};
        return r;
    }};
    QImage img{256, 256, QImage::Format_RGB32};

    void SetUp() override {
        graphe.largeurEcran = 256;
        img.fill(Qt::white);
        acq.codage = kCodageMot;
        acq.infiniVision = true;
        remplit(acq, 256);
    }

    static void remplit(TDataAgilent& d, int n) {
        d.NbrePoints = n;
        d.debut = 0;
        d.fin = static_cast<indiceVecteurOsc>(n - 1);
        for (int v = 1; v <= 2; ++v) {
            d.voies[v].Reference = 32768;
            d.voies[v].Increment = 0.001;
            d.voies[v].Origine = 0;
        }
        for (int i = 0; i < n; ++i) {
            d.voies[1].valeurInt[i] = 256 * i + 128;
            d.voies[2].valeurInt[i] = 256 * i + 128;
        }
    }

    void dessine() {
        QPainter painter(&img);
        graphe.DrawG(painter, img.rect(), img.rect());
    }
};

int compte(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) ++n;
    return n;
}

TEST_F(Vue, FewerThanSixteenPointsGiveAPlainBlackView) {
    remplit(acq, 15);
    dessine();
    EXPECT_EQ(compte(img, Qt::black), 256 * 256);
    remplit(acq, 16);
    graphe.largeurEcran = 0;  // one sample per step, so that 16 samples make a line
    img.fill(Qt::white);
    dessine();
    EXPECT_GT(compte(img, dessin_trace::kVoie2), 0);  // drawn over channel 1, same codes
    EXPECT_EQ(compte(img, Qt::white), 0);             // the background covers the whole area
}

TEST_F(Vue, TimeModeScalesToTheAreaAndLeavesInactiveChannelsOut) {
    actif1 = false;
    dessine();
    EXPECT_EQ(compte(img, dessin_trace::kVoie1), 0);
    // Sample i is column i, code 256 i + 128 the row 255.5 - i, rounded half to even.
    EXPECT_EQ(img.pixelColor(100, 156), dessin_trace::kVoie2);
    EXPECT_EQ(img.pixelColor(200, 56), dessin_trace::kVoie2);
    EXPECT_DOUBLE_EQ(graphe.params.Ax, 1.0);
    EXPECT_DOUBLE_EQ(graphe.params.By, 256.0);
}

TEST_F(Vue, XYDrawsStoredCurvesInDarkerRedsWithTheCurrentScales) {
    graphe.modeXY = true;
    // Stored curve 0: a horizontal line at channel 2 code 16384; stored curve 1 was taken in
    // bytes on another instrument, yet its codes are placed with the current word scales.
    auto courbe0 = std::make_unique<TDataAgilent>();
    courbe0->codage = kCodageMot;
    courbe0->infiniVision = true;
    remplit(*courbe0, 256);
    for (int i = 0; i < 256; ++i) courbe0->voies[2].valeurInt[i] = 16384;
    auto courbe1 = std::make_unique<TDataAgilent>();
    courbe1->codage = kCodageOctet;
    remplit(*courbe1, 256);
    for (int i = 0; i < 256; ++i) {
        courbe1->voies[1].valeurInt[i] = 49152;
        courbe1->voies[2].valeurInt[i] = 64 + 256 * i;
    }
    graphe.oldCourbes.push_back(std::move(courbe0));
    graphe.oldCourbes.push_back(std::move(courbe1));
    dessine();

    const QColor rouge0(207, 0, 0);
    const QColor rouge1(159, 0, 0);
    EXPECT_EQ(img.pixelColor(30, 226), dessin_trace::kRouge);  // the current diagonal
    EXPECT_EQ(img.pixelColor(30, 192), rouge0);                // 16384 -> row 192
    EXPECT_EQ(img.pixelColor(192, 30), rouge1);                // 49152 -> column 192
    EXPECT_EQ(compte(img, dessin_trace::kVoie1), 0);
    EXPECT_EQ(compte(img, dessin_trace::kVoie2), 0);
    // The dotted 0 V axes cross at code 32768 of both channels.
    int blancsColonne = 0;
    int blancsLigne = 0;
    for (int k = 0; k < 256; ++k) {
        blancsColonne += img.pixelColor(128, k) == QColor(Qt::white);
        blancsLigne += img.pixelColor(k, 128) == QColor(Qt::white);
    }
    EXPECT_GT(blancsColonne, 50);
    EXPECT_GT(blancsLigne, 50);
    EXPECT_EQ(compte(img, Qt::white), blancsColonne + blancsLigne);
}

TEST_F(Vue, ReadOutSnapsToTheNearestSampleOrConvertsTheMousePosition) {
    graphe.modeXY = true;
    dessine();
    // Sample i sits at (i + 0.5, 255.5 - i) rounded half to even: sample 103 at (104, 152)
    // and sample 104 at (104, 152) too; both are 3 away from the mouse, the first one wins.
    int xi = 103;
    int yi = 150;
    double vx = 0;
    double vy = 0;
    graphe.EcranToGrandeur(xi, yi, vx, vy);
    EXPECT_EQ(xi, 104);
    EXPECT_EQ(yi, 152);
    EXPECT_NEAR(vx, (104 * 256 - 32768) * 0.001, 1e-9);
    EXPECT_NEAR(vy, (104 * 256 - 32768) * 0.001, 1e-9);

    // Far from every sample (distance 256 or more): the mouse position is kept.
    acq.fin = 10;  // only samples 0..10 remain, near the bottom-left corner
    xi = 250;
    yi = 10;
    graphe.EcranToGrandeur(xi, yi, vx, vy);
    EXPECT_EQ(xi, 250);
    EXPECT_EQ(yi, 10);
    EXPECT_NEAR(vx, (250 * 256 - 32768) * 0.001, 1e-9);
    EXPECT_NEAR(vy, (246 * 256 - 32768) * 0.001, 1e-9);
}

}  // namespace
