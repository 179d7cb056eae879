/*
 * Checks the multimeter graph TgrapheMult by drawing it into an image and counting pixels of known
 * colours, and by reading its point tables directly. DrawG computes each axis's scale (a, b), the
 * cross size and the cursor positions as side effects, so tests read those fields after a draw.
 * EnregistrePointCourant copies every active voie's valeurCourante into the next row of the
 * tables, and tri orders the rows by frequency and unwraps the phase. The Graphe fixture sets a
 * two-decade frequency axis and a 0 to 10 V channel 1.
 */
#include "measure/graphe_mult.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {

// Stands for a reading without a value: a missing phase, frequency or voltage.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tests compare pixels to these colours exactly, so grid lines and crosses must be drawn in
// plain colours; only text, which is smoothed, is matched by shade.
const QRgb kFond = qRgb(0, 0, 0);
const QRgb kGrille = qRgb(192, 192, 192);
const QRgb kJaune = qRgb(255, 255, 0);
// Channel 3's colour (the phase); yellow is channel 1's, as the construction test checks.
const QRgb kFuchsia = qRgb(255, 0, 255);
const QRgb kAqua = qRgb(0, 255, 255);

// The image reaches 20 pixels past the zone's right and bottom edges and is filled with blue,
// which differs from the graph's black background, so a stroke outside the zone can still be seen.
// With the default zone, right() is 639 and bottom() is 299, giving a 660 x 320 image.
QImage dessine(TgrapheMult& g, QRect zone = QRect(0, 0, 640, 300), bool curseur = false) {
    QImage img(zone.right() + 21, zone.bottom() + 21, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter p(&img);
    g.DrawG(p, zone, curseur);
    return img;
}

// Both bounds are inclusive, matching QRect's right() and bottom(), which are one less than left +
// width and top + height.
int compte(const QImage& img, QRgb c, QRect zone) {
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (img.pixel(x, y) == c) ++n;
    return n;
}

// Counts over the whole image height, so the margin below the zone is included.
int colonne(const QImage& img, int x, QRgb c) {
    return compte(img, c, QRect(x, 0, 1, img.height()));
}

int ligne(const QImage& img, int y, QRgb c) {
    return compte(img, c, QRect(0, y, img.width(), 1));
}

// A graph with only the frequency axis and the channel-1 quantity, 0..10 V.
struct Graphe : ::testing::Test {
    TgrapheMult g;
    // Voie 0 is the frequency axis, logarithmic from construction; voie 1 spans 0 to 10. Voies 2
    // and 3 are switched off so that only channel 1 is drawn, and voie 4 starts inactive.
    void SetUp() override {
        g.voies[0].mini = 100;
        g.voies[0].maxi = 10000;
        g.voies[1].mini = 0;
        g.voies[1].maxi = 10;
        g.voies[2].active = false;
        g.voies[3].active = false;
    }
    // Records one point; the assertion stops the test if the table refuses it.
    void point(double f, double v1, double u1 = 0) {
        g.voies[0].valeurCourante = f;
        g.voies[1].valeurCourante = v1;
        g.voies[1].incertitudeCourante = u1;
        ASSERT_TRUE(g.EnregistrePointCourant());
    }
};

TEST_F(Graphe, CreatedWithItsColoursAndAxes) {
    TgrapheMult n;
    EXPECT_TRUE(n.voies[0].AxeLog);
    EXPECT_FALSE(n.voies[4].active);
    EXPECT_EQ(n.voies[1].color, QColor(255, 255, 0));
    EXPECT_EQ(n.voies[3].color, QColor(255, 0, 255));
    EXPECT_EQ(n.NbrePoints(), 0);
    EXPECT_TRUE(n.Quadrillage);
}

// 100 Hz - 10 kHz over 600 pixels from x = 20: decades at 20, 320 (and 620, the right edge, just
// outside); dotted lines at 200 .. 900 Hz and 2 .. 9 kHz.
TEST_F(Graphe, LogarithmicFrequencyAxisOfTwoDecades) {
    // Zone from x = 20, 600 pixels wide, two decades: a = 600 / 2 = 300 pixels per decade.
    const QImage img = dessine(g, QRect(20, 10, 600, 280));
    EXPECT_NEAR(g.voies[0].a, 300, 1e-9);
    // x = a·log10(f) + b, so 100 Hz gives 300·2 + b = 20, hence b = −580; 1 kHz then lands on 320.
    EXPECT_NEAR(g.voies[0].b, 20 - 2 * 300, 1e-9);
    // A solid line covers nearly all of the zone's 280 pixel height.
    const int plein = colonne(img, 320, kGrille);
    EXPECT_GT(plein, 250);
    EXPECT_GT(colonne(img, 20, kGrille), 250);
    for (double f : {200, 500, 900, 2000, 5000, 9000}) {
        const int x = static_cast<int>(std::lround(20 + 300 * std::log10(f / 100)));
        const int n = colonne(img, x, kGrille);
        // A dotted line lights clearly fewer pixels than a solid one, but still a good share of
        // the column.
        EXPECT_GT(n, 60) << f;
        EXPECT_LT(n, plein - 60) << f;  // dotted
    }
    // Between two grid lines, only the horizontal grid crosses the column.
    EXPECT_LE(colonne(img, 25, kGrille), 12);
}

TEST_F(Graphe, SixDecadesShowOnlyTheDecades) {
    // One to one million is six decades over 600 pixels, 100 pixels per decade from x = 0. 2 kHz
    // sits at x = 100·log10(2000) ≈ 330, where no dotted line is expected.
    g.voies[0].mini = 1;
    g.voies[0].maxi = 1e6;
    const QImage img = dessine(g, QRect(0, 0, 600, 300));
    EXPECT_GT(colonne(img, 100, kGrille), 250);  // 100 Hz
    const int x2k = static_cast<int>(std::lround(100 * std::log10(2000.0)));
    EXPECT_LE(colonne(img, x2k, kGrille), 12);
}

TEST_F(Graphe, LogarithmicRangesAreRaisedWhenDrawn) {
    // Drawing moves both limits up to a power of ten: 0.5 becomes 1 and 5 becomes 10.
    g.voies[0].mini = 0.5;
    g.voies[0].maxi = 5;
    dessine(g);
    EXPECT_EQ(g.voies[0].mini, 1);
    EXPECT_EQ(g.voies[0].maxi, 10);
}

// The labels of grid lines along the top and bottom edges stay whole inside the area.
TEST_F(Graphe, LabelsOfEdgeLinesStayInside) {
    // Voie 4 is a logarithmic gain from 0.01 to 10, and the zone is moved 40 pixels down. The two
    // strips above and below it must hold no aqua at all.
    g.voies[4].active = true;
    g.voies[4].AxeLog = true;
    g.voies[4].miniLog = 0.01;
    g.voies[4].maxi = 10;
    const QImage img = dessine(g, QRect(0, 40, 640, 300));
    EXPECT_EQ(compte(img, kAqua, QRect(0, 0, 640, 40)), 0);
    EXPECT_EQ(compte(img, kAqua, QRect(0, 340, 640, 20)), 0);
    int texteEnHaut = 0;
    for (int x = 3; x < 60; ++x)
        for (int y = 41; y < 60; ++y)
            if (img.pixelColor(x, y).green() > 100) ++texteEnHaut;
    EXPECT_GT(texteEnHaut, 15);
}

TEST_F(Graphe, LinearFrequencyAxisAndThePlaceOfAPoint) {
    // Linear 0 to 1000 Hz over 640 pixels puts a line every 64 pixels, and 250 Hz at x = 160. 5 V
    // in 0 to 10 over 300 pixels lands at y = 150.
    g.voies[0].AxeLog = false;
    g.voies[0].mini = 0;
    g.voies[0].maxi = 1000;
    point(250, 5);
    const QImage img = dessine(g, QRect(0, 0, 640, 300));
    for (int i = 0; i <= 9; ++i) EXPECT_GT(colonne(img, i * 64, kGrille), 60) << i;
    // Cross of half size 5 around (160, 150).
    EXPECT_EQ(img.pixel(160, 150), kJaune);
    EXPECT_EQ(img.pixel(155, 150), kJaune);
    EXPECT_EQ(img.pixel(165, 150), kJaune);
    EXPECT_EQ(img.pixel(160, 145), kJaune);
    EXPECT_EQ(img.pixel(160, 155), kJaune);
    // Each arm is 11 pixels long, and the two arms share their centre pixel. That gives 21 yellow
    // pixels, and nothing else is yellow.
    EXPECT_EQ(compte(img, kJaune, img.rect()), 11 + 10);
}

TEST_F(Graphe, CrossSizeFollowsTheLargerSideOfTheArea) {
    // For a 640 x 300 zone the cross half-size is 5 in both directions.
    dessine(g, QRect(0, 0, 640, 300));
    EXPECT_EQ(g.dimX, 5);
    EXPECT_EQ(g.dimY, 5);
}

TEST_F(Graphe, LogarithmicGainGridOfDecades) {
    // 0.01 to 10 is three decades over 300 pixels, 100 pixels per decade: 20 dB at y = 0, 0 dB at
    // y = 100, −20 dB at y = 200. Halfway between, at y = 150, no line is expected.
    g.voies[4].active = true;
    g.voies[4].AxeLog = true;
    g.voies[4].miniLog = 0.01;
    g.voies[4].maxi = 10;
    const QImage img = dessine(g, QRect(0, 0, 640, 300));
    // -40, -20, 0, 20 dB at 300, 200, 100, 0 (three decades over 300 pixels).
    for (int y : {200, 100}) EXPECT_GT(ligne(img, y, kAqua), 300) << y;
    EXPECT_GT(ligne(img, 0, kAqua), 300);
    EXPECT_EQ(ligne(img, 150, kAqua), 0);
    // The labels stand at the left, in the gain's colour (smoothed text: shades of it), across
    // their lines.
    const auto teinteAqua = [&](QRect zone) {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() < 60 && c.green() > 100 && std::abs(c.green() - c.blue()) < 30) ++n;
            }
        return n;
    };
    EXPECT_GT(teinteAqua(QRect(3, 188, 40, 11)), 15);
    // The same band further right must hold no label text.
    EXPECT_EQ(teinteAqua(QRect(100, 188, 40, 11)), 0);
}

TEST_F(Graphe, PhaseGridOnlyWhenThePhaseIsActive) {
    // −185 to 185 is 370 degrees over 300 pixels. 0° sits at 300 − 185·300/370 ≈ 150, and 90° at
    // 300 − 275·300/370 ≈ 77.
    g.voies[3].mini = -185;
    g.voies[3].maxi = 185;
    // With the phase inactive, no fuchsia line is drawn even with a range set.
    EXPECT_EQ(compte(dessine(g), kFuchsia, QRect(0, 0, 640, 300)), 0);
    g.voies[3].active = true;
    const QImage img = dessine(g);
    const int y0 = static_cast<int>(std::lround(300 - 185 * 300 / 370.0));
    EXPECT_GT(ligne(img, y0, kFuchsia), 450);  // solid 0 degree line
    const int y90 = static_cast<int>(std::lround(300 - 275 * 300 / 370.0));
    EXPECT_GT(ligne(img, y90, kFuchsia), 100);
    EXPECT_LT(ligne(img, y90, kFuchsia), 400);  // dotted
}

TEST_F(Graphe, SortKeepsEachPointWhole) {
    // Two points at 100 Hz keep their recording order (2, then 4). The uncertainty, a tenth of
    // each value, travels with its row.
    point(1000, 1, 0.1);
    point(100, 2, 0.2);
    point(500, 3, 0.3);
    point(100, 4, 0.4);
    g.tri();
    const double f[] = {100, 100, 500, 1000};
    const double v[] = {2, 4, 3, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g.voies[0].valeur[i], f[i]) << i;
        EXPECT_EQ(g.voies[1].valeur[i], v[i]) << i;
        EXPECT_DOUBLE_EQ(g.voies[1].incertitude[i], v[i] / 10) << i;
    }
}

TEST_F(Graphe, SortUnwrapsThePhaseAcrossHalfATurn) {
    // After sorting, each phase that jumps by more than half a turn from the previous valid one is
    // shifted by 360°. For example, −170 followed by 175 is a 345° step, so 175 becomes −185. A
    // NaN keeps its place and is skipped in the comparison.
    struct {
        const char* nom;
        std::vector<double> phases;
        std::vector<double> attendu;
    } cas[] = {
        {"two points", {-170, 175}, {-170, -185}},
        {"down through -180", {-150, -175, 178, 170, 160}, {-150, -175, -182, -190, -200}},
        {"up through 180", {150, 179, -178, -150}, {150, 179, 182, 210}},
        {"a point without phase", {-170, kNaN, 175}, {-170, kNaN, -185}},
    };
    for (const auto& c : cas) {
        TgrapheMult h;
        h.voies[3].nomUnite = QStringLiteral("°");
        // Recorded in decreasing frequency: the sort reverses them first.
        const int n = static_cast<int>(c.phases.size());
        for (int i = n - 1; i >= 0; --i) {
            // Frequencies 100·(i+1) recorded from the highest down, so the phases come back in
            // listed order once sorted.
            h.voies[0].valeurCourante = 100.0 * (i + 1);
            h.voies[3].valeurCourante = c.phases[static_cast<std::size_t>(i)];
            ASSERT_TRUE(h.EnregistrePointCourant());
        }
        h.tri();
        for (std::size_t i = 0; i < c.attendu.size(); ++i) {
            if (std::isnan(c.attendu[i]))
                EXPECT_TRUE(std::isnan(h.voies[3].valeur[i])) << c.nom << " " << i;
            else
                EXPECT_EQ(h.voies[3].valeur[i], c.attendu[i]) << c.nom << " " << i;
        }
    }
}

// The drawing of a phase that crosses -180 degrees: the raw reading jumps to the top of the
// scale; once sorted, it continues below -180.
TEST_F(Graphe, UnwrappedPhaseIsDrawnWhereItContinues) {
    g.voies[1].active = false;
    g.voies[3].active = true;
    g.voies[3].nomUnite = QStringLiteral("°");
    g.voies[3].mini = -270;
    // y = 300 − (φ + 270)·300/540 maps −270° to the bottom and 270° to the top.
    g.voies[3].maxi = 270;  // 540 degrees over 300 pixels
    g.voies[0].valeurCourante = 1000;
    g.voies[3].valeurCourante = -170;
    ASSERT_TRUE(g.EnregistrePointCourant());
    g.voies[0].valeurCourante = 2000;
    g.voies[3].valeurCourante = 175;
    ASSERT_TRUE(g.EnregistrePointCourant());
    // On the default 100 Hz to 10 kHz axis over 640 pixels, 2 kHz is at 320·log10(20) ≈ 416.
    const int x = static_cast<int>(std::lround(640 * std::log10(2000.0 / 100) / 2));
    const auto y = [](double phi) {
        return static_cast<int>(std::lround(300 - (phi + 270) * 300 / 540));
    };
    QImage img = dessine(g);
    EXPECT_EQ(img.pixel(x, y(175)), kFuchsia);
    EXPECT_NE(img.pixel(x, y(-185)), kFuchsia);
    g.tri();
    img = dessine(g);
    EXPECT_EQ(img.pixel(x, y(-185)), kFuchsia);
    EXPECT_NE(img.pixel(x, y(175)), kFuchsia);
    // 1 kHz, the middle of two decades, is at x = 320.
    EXPECT_EQ(img.pixel(320, y(-170)), kFuchsia);
}

TEST_F(Graphe, InactiveQuantitiesAreNeitherRecordedNorDrawn) {
    // An inactive voie's current value is not copied into its table, which stays at 0. Voie 2,
    // also inactive, draws no green.
    g.voies[3].valeurCourante = 45;
    point(1000, 5);
    EXPECT_EQ(g.voies[3].valeur[0], 0);
    g.voies[2].valeurCourante = 3;
    EXPECT_EQ(compte(dessine(g), qRgb(0, 255, 0), QRect(0, 0, 640, 300)), 0);
}

TEST_F(Graphe, RecordingResetsTheStatisticsAndAsksForARepaint) {
    int demandes = 0;
    // SetIncertitude adds each reading to the voie's statistics. Recording a point empties them
    // and calls redessine once.
    g.redessine = [&] { ++demandes; };
    for (double v : {1.0, 2.0, 3.0}) {
        g.voies[1].valeurCourante = v;
        g.voies[1].SetIncertitude(0);
    }
    ASSERT_EQ(g.voies[1].stat.Nbre, 3);
    point(1000, 2);
    EXPECT_EQ(g.voies[1].stat.Nbre, 0);
    EXPECT_EQ(demandes, 1);
}

// A point or a current reading without a coordinate is not drawn (not even on an edge).
TEST_F(Graphe, ValuesWithoutACoordinateDrawNothing) {
    struct {
        const char* nom;
        double f;
        double v;
    } cas[] = {
        {"NaN value", 1000, kNaN},
        {"NaN frequency", kNaN, 5},
        {"zero frequency on the log axis", 0, 5},
        {"negative frequency on the log axis", -100, 5},
    };
    for (const auto& c : cas) {
        TgrapheMult h;
        h.voies[1].maxi = 10;
        h.voies[0].valeurCourante = c.f;
        h.voies[1].valeurCourante = c.v;
        ASSERT_TRUE(h.EnregistrePointCourant());
        const QImage img = dessine(h, QRect(0, 0, 640, 300), true);
        EXPECT_EQ(compte(img, kJaune, img.rect()), 0) << c.nom;
    }
    // A log vertical axis: a zero gain has no place on it.
    TgrapheMult h;
    h.voies[1].AxeLog = true;
    h.voies[1].maxi = 10;
    h.voies[0].valeurCourante = 1000;
    h.voies[1].valeurCourante = 0;
    h.EnregistrePointCourant();
    EXPECT_EQ(compte(dessine(h), kJaune, QRect(0, 0, 640, 300)), 0);
}

TEST_F(Graphe, AQuantityWithoutAUsableRangeDrawsNothing) {
    point(1000, 5);
    // A maximum that is NaN, zero, negative or infinite gives no usable scale, so the point and
    // the cursor are both left out.
    for (double maxi : {kNaN, 0.0, -3.0, std::numeric_limits<double>::infinity()}) {
        g.voies[1].maxi = maxi;
        const QImage img = dessine(g, QRect(0, 0, 640, 300), true);
        EXPECT_EQ(compte(img, kJaune, img.rect()), 0) << maxi;
    }
}

TEST_F(Graphe, CurrentValueCrossesAreThick) {
    g.voies[0].valeurCourante = 1000;
    g.voies[1].valeurCourante = 5;
    QImage img = dessine(g, QRect(0, 0, 640, 300), true);
    // 1 kHz lies halfway across the two decades (x = 320), and 5 V halfway up (y = 150).
    EXPECT_EQ(g.voies[0].posCurseur, 320);
    EXPECT_EQ(g.voies[1].posCurseur, 150);
    // Arms of 2 x 5 pixels, 3 pixels thick.
    EXPECT_EQ(img.pixel(311, 149), kJaune);
    EXPECT_EQ(img.pixel(329, 151), kJaune);
    EXPECT_EQ(img.pixel(321, 141), kJaune);
    EXPECT_GT(compte(img, kJaune, img.rect()), 100);
    // A global reading error hides the current cross and sets its vertical position to −1.
    g.ErreurLectureGlb = true;
    img = dessine(g, QRect(0, 0, 640, 300), true);
    EXPECT_EQ(compte(img, kJaune, img.rect()), 0);
    EXPECT_EQ(g.voies[1].posCurseur, -1);
    // Above the top of the range: a negative coordinate, no cross.
    g.ErreurLectureGlb = false;
    // 12 V above a top of 10 maps above the zone: a negative y and no cross.
    g.voies[1].valeurCourante = 12;
    img = dessine(g, QRect(0, 0, 640, 300), true);
    EXPECT_LT(g.voies[1].posCurseur, 0);
    EXPECT_EQ(compte(img, kJaune, img.rect()), 0);
}

// The point tables hold kPointsMax points: the 257th and every later one are refused and
// nothing is written past the end; the count the owner sets stays within the tables.
TEST_F(Graphe, AFullTableRefusesFurtherPoints) {
    // With 256 points the last frequency recorded is 100 + 255 = 355. The count, once read back,
    // is the table size.
    for (int i = 0; i < kPointsMax; ++i) point(100 + i, std::fmod(i, 10.0));
    EXPECT_EQ(g.NbrePoints(), 256);
    g.voies[0].valeurCourante = 99999;
    EXPECT_FALSE(g.EnregistrePointCourant());
    EXPECT_FALSE(g.EnregistrePointCourant());
    EXPECT_EQ(g.NbrePoints(), 256);
    EXPECT_EQ(g.voies[0].valeur[256], 0);
    EXPECT_EQ(g.voies[0].valeur[255], 355);
    g.tri();
    EXPECT_EQ(g.voies[0].valeur[0], 100);
    const QImage img = dessine(g);
    EXPECT_GT(compte(img, kJaune, img.rect()), 256);
    // setNbrePoints clamps its argument to between 0 and the number of rows.
    g.setNbrePoints(1000);
    EXPECT_EQ(g.NbrePoints(), 256);
    g.setNbrePoints(-4);
    EXPECT_EQ(g.NbrePoints(), 0);
}

}  // namespace
