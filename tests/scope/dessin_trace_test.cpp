#include "scope/dessin_trace.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

namespace {

using dessin_trace::kRouge;
using dessin_trace::kVoie1;
using dessin_trace::kVoie2;

// An acquisition of n samples held by the test, with both channels at a constant code.
struct Acquisition {
    TDataAgilent data;
    std::vector<std::int32_t>& c1 = data.voies[1].valeurInt;
    std::vector<std::int32_t>& c2 = data.voies[2].valeurInt;
    TraceRecord r;

    Acquisition(int n, int codage, bool montant, std::int32_t v1, std::int32_t v2) {
        std::fill(c1.begin(), c1.begin() + n, v1);
        std::fill(c2.begin(), c2.begin() + n, v2);
        data.NbrePoints = n;
        data.debut = 0;
        data.fin = static_cast<indiceVecteurOsc>(n - 1);
        data.codage = codage;
        data.infiniVision = montant;
        r = TraceRecord::de(data);
    }
};

QImage imageNoire(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

int compte(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) ++n;
    return n;
}

// Rows on which colour c appears in column x.
std::vector<int> lignes(const QImage& img, int x, const QColor& c) {
    std::vector<int> ys;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(x, y) == c) ys.push_back(y);
    return ys;
}

QImage dessineTemps(const Acquisition& a, int w, int h, int largeurEcran) {
    QImage img = imageNoire(w, h);
    ParamsTrace p;
    ajusteEchelles(p, img.rect(), a.r.format(), false);
    QPainter painter(&img);
    dessin_trace::dessineTemps(painter, p, a.r, img.rect(),
                               dessin_trace::pasTemps(largeurEcran, a.r.nombre()));
    return img;
}

TEST(DessinTrace, SampleStepFollowsTheScreenWidth) {
    EXPECT_EQ(dessin_trace::pasTemps(1920, 600), 4);
    EXPECT_EQ(dessin_trace::pasTemps(1920, 4000), 1);
    EXPECT_EQ(dessin_trace::pasTemps(1920, 0), 1);
}

TEST(DessinTrace, BothChannelsAreDrawnInTheirColoursAtTheirCodes) {
    // Words: code 32768 is the middle row, 16384 the three-quarter row.
    Acquisition a(200, kCodageMot, true, 32768, 16384);
    const QImage img = dessineTemps(a, 200, 100, 200);
    for (int x : {0, 50, 150, 198}) {
        EXPECT_EQ(lignes(img, x, kVoie1), std::vector<int>{50}) << x;
        EXPECT_EQ(lignes(img, x, kVoie2), std::vector<int>{75}) << x;
    }
    // Every second sample is visited: the line ends at sample 198.
    EXPECT_TRUE(lignes(img, 199, kVoie1).empty());
    EXPECT_EQ(compte(img, kRouge), 0);
}

TEST(DessinTrace, AnInactiveChannelIsNotDrawn) {
    Acquisition a(200, kCodageMot, true, 32768, 16384);
    a.r.active = {false, true};
    QImage img = dessineTemps(a, 200, 100, 200);
    EXPECT_EQ(compte(img, kVoie1), 0);
    EXPECT_GT(compte(img, kVoie2), 0);
    a.r.active = {false, false};
    img = dessineTemps(a, 200, 100, 200);
    EXPECT_EQ(compte(img, Qt::black), 200 * 100);
}

TEST(DessinTrace, ClippedAndMissingSamplesBreakTheLineAndMarkAnEdge) {
    Acquisition a(200, kCodageMot, true, 32768, 16384);
    a.c1[100] = 0;      // no data
    a.c1[120] = 1;      // clipped low
    a.c1[140] = 65535;  // clipped high
    a.c2[0] = 0;        // channel 2 starts on a hole
    const QImage img = dessineTemps(a, 200, 100, 200);

    EXPECT_EQ(lignes(img, 100, kRouge), std::vector<int>{1});
    EXPECT_EQ(lignes(img, 120, kRouge), std::vector<int>{99});
    EXPECT_EQ(lignes(img, 140, kRouge), std::vector<int>{0});
    EXPECT_EQ(lignes(img, 0, kRouge), std::vector<int>{1});
    EXPECT_EQ(compte(img, kRouge), 4);
    // Samples 98 and 102 are the visited neighbours: nothing is drawn between them.
    for (int x : {99, 100, 101, 119, 120, 121, 139, 140, 141})
        EXPECT_TRUE(lignes(img, x, kVoie1).empty()) << x;
    EXPECT_EQ(lignes(img, 98, kVoie1), std::vector<int>{50});
    EXPECT_EQ(lignes(img, 103, kVoie1), std::vector<int>{50});
    // Channel 2's line starts at sample 2, with no stroke from the hole's point.
    EXPECT_TRUE(lignes(img, 1, kVoie2).empty());
    for (int x = 0; x < 200; ++x)
        for (int y : lignes(img, x, kVoie2)) EXPECT_EQ(y, 75) << x;
}

TEST(DessinTrace, ByteCodesFallingWithTheVoltageClipAtTheOppositeEdges) {
    // DSO1000-style bytes: code 0 is the top of the screen and means clipped low.
    Acquisition a(100, kCodageOctet, false, 128, 64);
    a.c1[50] = 0;
    a.c1[60] = 255;
    const QImage img = dessineTemps(a, 100, 256, 100);
    EXPECT_EQ(lignes(img, 10, kVoie1), std::vector<int>{128});
    EXPECT_EQ(lignes(img, 10, kVoie2), std::vector<int>{64});
    EXPECT_EQ(lignes(img, 50, kRouge), std::vector<int>{255});
    EXPECT_EQ(lignes(img, 60, kRouge), std::vector<int>{0});
}

TEST(DessinTrace, XYCurveJoinsValidSamplesAndSkipsHoles) {
    // A diagonal: channel 1 and channel 2 both rise over the byte range.
    Acquisition a(64, kCodageOctet, true, 0, 0);
    for (int i = 0; i < 64; ++i) {
        a.c1[i] = 4 * i + 2;
        a.c2[i] = 4 * i + 2;
    }
    a.c2[32] = 255;  // clipped: the curve breaks around sample 32
    QImage img = imageNoire(256, 256);
    ParamsTrace p;
    ajusteEchelles(p, img.rect(), a.r.format(), true);
    {
        QPainter painter(&img);
        dessin_trace::dessineXY(painter, p, a.r, kRouge);
    }
    // Code c lands on column c and row 256 - c.
    EXPECT_EQ(img.pixelColor(10, 246), kRouge);
    EXPECT_EQ(img.pixelColor(200, 56), kRouge);
    // Between samples 31 and 33 (codes 126 and 134) nothing is drawn.
    EXPECT_NE(img.pixelColor(130, 126), kRouge);
    // Only the stretch debut..fin is drawn.
    a.r.debut = 40;
    img = imageNoire(256, 256);
    {
        QPainter painter(&img);
        dessin_trace::dessineXY(painter, p, a.r, kRouge);
    }
    EXPECT_NE(img.pixelColor(10, 246), kRouge);
    EXPECT_EQ(img.pixelColor(200, 56), kRouge);
}

TEST(DessinTrace, StoredCurveColoursDarkenTheRed) {
    // The darkening wraps at 256: curve 5 is lighter again.
    const int rouges[] = {207, 159, 111, 63, 15, 223};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dessin_trace::couleurCourbeStockee(i), QColor(rouges[i], 0, 0)) << i;
}

TEST(DessinTrace, CountsBeyondTheCodeArraysNeverReadOutsideThem) {
    Acquisition a(100, kCodageMot, true, 32768, 16384);
    a.r.nbrePoints = 1 << 20;
    a.r.fin = 1 << 20;
    a.r.debut = -5;
    QImage img = imageNoire(100, 50);
    ParamsTrace p;
    ajusteEchelles(p, img.rect(), a.r.format(), false);
    QPainter painter(&img);
    dessin_trace::dessineTemps(painter, p, a.r, img.rect(), 1);
    ajusteEchelles(p, img.rect(), a.r.format(), true);
    dessin_trace::dessineXY(painter, p, a.r, kRouge);
    EXPECT_EQ(a.r.nombre(), kSamplesPerChannel);
    EXPECT_EQ(a.r.premier(), 0);
    EXPECT_EQ(a.r.dernier(), kSamplesPerChannel - 1);
}

}  // namespace

namespace {

TEST(DessinTrace, RigolBytesRiseWithTheVoltageAsOnTheInstrumentScreen) {
    // Rigol DS1000Z codes grow with the voltage: a higher code is drawn higher.
    Acquisition a(100, kCodageOctet, false, 200, 50);
    a.data.RigolDSZ = true;
    a.r = TraceRecord::de(a.data);
    const QImage img = dessineTemps(a, 100, 256, 100);
    EXPECT_EQ(lignes(img, 10, kVoie1), std::vector<int>{56});
    EXPECT_EQ(lignes(img, 10, kVoie2), std::vector<int>{206});
}

}  // namespace
