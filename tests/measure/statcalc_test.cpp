#include "measure/statcalc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace {

TcalculStatistique serie(const std::vector<double>& lectures) {
    TcalculStatistique s;
    for (double x : lectures) s.AjouteValeur(x);
    return s;
}

// P(|T| <= t) for Student's t with nu degrees of freedom, in the closed forms that hold for
// an integer nu (Abramowitz and Stegun 26.7.3 and 26.7.4).
double probaStudent(double t, int nu) {
    const double theta = std::atan(t / std::sqrt(static_cast<double>(nu)));
    const double c2 = std::cos(theta) * std::cos(theta);
    if (nu % 2 == 1) {
        double somme = 0;
        double terme = std::cos(theta);
        for (int k = 3; k <= nu; k += 2) {
            somme += terme;
            terme *= c2 * (k - 1) / k;
        }
        return 2 / std::numbers::pi * (theta + std::sin(theta) * somme);
    }
    double somme = 0;
    double terme = 1;
    for (int k = 2; k <= nu; k += 2) {
        somme += terme;
        terme *= c2 * (k - 1) / k;
    }
    return std::sin(theta) * somme;
}

// The two-sided quantile: P(|T| <= t) = p.
double quantileStudent(double p, int nu) {
    double bas = 0;
    double haut = 1e4;
    for (int i = 0; i < 200; ++i) {
        const double m = (bas + haut) / 2;
        (probaStudent(m, nu) < p ? bas : haut) = m;
    }
    return (bas + haut) / 2;
}

TEST(Student, TheReferenceQuantilesMatchThePrintedTable) {
    // Values of the usual printed Student table (two-sided 95 % and 99 %).
    struct {
        int nu;
        double t95;
        double t99;
    } table[] = {{1, 12.706, 63.657}, {2, 4.303, 9.925},  {3, 3.182, 5.841},
                 {4, 2.776, 4.604},   {9, 2.262, 3.250},  {10, 2.228, 3.169},
                 {19, 2.093, 2.861},  {30, 2.042, 2.750}, {120, 1.980, 2.617}};
    for (const auto& r : table) {
        EXPECT_NEAR(quantileStudent(0.95, r.nu), r.t95, 6e-4) << r.nu;
        EXPECT_NEAR(quantileStudent(0.99, r.nu), r.t99, 6e-4) << r.nu;
    }
}

// The closed-form coefficients against the exact quantiles over every number of degrees of
// freedom a series can have (1 to 255). They are far too low at one degree of freedom (two
// readings), and within half a percent from two on.
TEST(Student, ClosedFormDepartsFromTheTableMostAtOneDegreeOfFreedom) {
    double pire95 = 0;
    double pire99 = 0;
    int ou95 = 0;
    int ou99 = 0;
    for (int nu = 2; nu <= 255; ++nu) {
        const double d95 = Student95(nu) / quantileStudent(0.95, nu) - 1;
        const double d99 = Student99(nu) / quantileStudent(0.99, nu) - 1;
        if (std::fabs(d95) > std::fabs(pire95)) pire95 = d95, ou95 = nu;
        if (std::fabs(d99) > std::fabs(pire99)) pire99 = d99, ou99 = nu;
    }
    const double un95 = Student95(1) / quantileStudent(0.95, 1) - 1;
    const double un99 = Student99(1) / quantileStudent(0.99, 1) - 1;
    std::printf("one degree of freedom: 95 %% %+.3f %%, 99 %% %+.3f %%\n", 100 * un95, 100 * un99);
    std::printf("2..255: 95 %% worst %+.3f %% at %d, 99 %% worst %+.3f %% at %d\n", 100 * pire95,
                ou95, 100 * pire99, ou99);
    EXPECT_NEAR(un95, -0.1201, 0.0005);
    EXPECT_NEAR(un99, -0.3459, 0.0005);
    EXPECT_LT(std::fabs(pire95), 0.001);
    EXPECT_LT(std::fabs(pire99), 0.005);
    // The values the coefficients are known by.
    EXPECT_NEAR(Student95(1), 11.1805, 1e-4);
    EXPECT_NEAR(Student95(4), 2.7756, 1e-4);
    EXPECT_NEAR(Student99(2), 9.92, 1e-4);
}

// Means and standard deviations computed independently (exact rational arithmetic on the same
// doubles); the uncertainties of the mean against the exact Student quantile, within what the
// closed-form coefficient departs from it at that number of readings.
TEST(Statistiques, SeriesAgainstIndependentValues) {
    struct {
        const char* nom;
        std::vector<double> lectures;
        double moyenne;
        double ecartType;
        double ecart95;  // tolerated relative departure of t95
        double ecart99;
    } cas[] = {
        {"1 to 5", {1, 2, 3, 4, 5}, 3, 1.5811388300841898, 0.001, 0.005},
        {"two", {10, 12}, 11, 1.4142135623730951, 0.121, 0.346},
        {"three", {1, 2, 4}, 2.3333333333333335, 1.5275252316519468, 0.001, 0.005},
        {"outlier", {10, 10.1, 9.9, 10, 10.2, 9.8, 10, 50}, 15.0, 14.14264069098433, 0.001, 0.005},
        {"10 kHz +- 0.4 Hz",
         {10000.4, 9999.6, 10000.0, 10000.2, 9999.8},
         10000.0,
         0.31622776601683794,
         0.001,
         0.005},
        {"1 MHz +- 2 mHz",
         {1e6 + 0.001, 1e6 - 0.001, 1e6, 1e6 + 0.002, 1e6 - 0.002},
         1e6,
         0.0015811388315567403,
         0.001,
         0.005},
    };
    for (const auto& c : cas) {
        const TcalculStatistique s = serie(c.lectures);
        const int n = static_cast<int>(c.lectures.size());
        ASSERT_EQ(s.Nbre, n) << c.nom;
        EXPECT_NEAR(s.Moyenne, c.moyenne, 1e-12 * std::fabs(c.moyenne)) << c.nom;
        EXPECT_NEAR(s.sigma, c.ecartType, 1e-7 * c.ecartType) << c.nom;
        const double u95 = quantileStudent(0.95, n - 1) * c.ecartType / std::sqrt(n);
        const double u99 = quantileStudent(0.99, n - 1) * c.ecartType / std::sqrt(n);
        EXPECT_NEAR(s.t95, u95, c.ecart95 * u95) << c.nom;
        EXPECT_NEAR(s.t99, u99, c.ecart99 * u99) << c.nom;
        EXPECT_EQ(s.Min, *std::min_element(c.lectures.begin(), c.lectures.end())) << c.nom;
        EXPECT_EQ(s.Max, *std::max_element(c.lectures.begin(), c.lectures.end())) << c.nom;
    }
}

TEST(Statistiques, EqualReadingsHaveNoSpreadAtAll) {
    // 0.1 does not sum exactly: a mean computed from the sum would differ from the readings.
    const TcalculStatistique s = serie(std::vector<double>(10, 0.1));
    EXPECT_EQ(s.Moyenne, 0.1);
    EXPECT_EQ(s.sigma, 0);
    EXPECT_EQ(s.t95, 0);
}

TEST(Statistiques, MissingReadingsAreIgnored) {
    const TcalculStatistique s =
        serie({1, std::nan(""), 3, std::numeric_limits<double>::infinity()});
    EXPECT_EQ(s.Nbre, 2);
    EXPECT_EQ(s.Moyenne, 2);
}

TEST(Statistiques, ResetStartsANewSeriesAndKeepsTheLastResultsUntilTwoReadings) {
    TcalculStatistique s = serie({1, 2, 3, 4, 5});
    const double t95 = s.t95;
    const double sigma = s.sigma;
    s.reset();
    s.AjouteValeur(42);
    EXPECT_EQ(s.Nbre, 1);
    EXPECT_EQ(s.t95, t95);
    EXPECT_EQ(s.sigma, sigma);
    const auto t = s.lignesStat();
    EXPECT_EQ(t[0].first, QStringLiteral("Taille "));
    EXPECT_EQ(t[0].second, QStringLiteral("1"));
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(t[static_cast<std::size_t>(i)].second.isEmpty()) << i;
    s.AjouteValeur(44);
    EXPECT_EQ(s.Moyenne, 43);
}

TEST(Statistiques, TableOfThreeReadingsOrMore) {
    TcalculStatistique s;
    s.setNomUnite(QStringLiteral("V"));
    for (double x : {0.010, 0.012, 0.014}) s.AjouteValeur(x);
    const auto t = s.lignesStat();
    const QStringList libelles{"Taille ", "Mini", "Maxi", "Moyenne", "Ecart-type ", "U(m,95%)"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t[static_cast<std::size_t>(i)].first, libelles[i]);
    EXPECT_EQ(t[0].second, QStringLiteral("3"));
    EXPECT_EQ(t[1].second, s.FormatUnite(0.010));
    EXPECT_EQ(t[3].second, s.FormatUnite(0.012));
    EXPECT_EQ(t[4].second, s.FormatUnite(0.002));
    EXPECT_TRUE(t[1].second.endsWith(QStringLiteral("mV"))) << t[1].second.toStdString();
}

// Beyond 256 readings each new one replaces the oldest: the statistics are those of the latest
// 256 readings, and nothing is written outside the store.
TEST(Statistiques, BeyondTheCapacityTheOldestReadingGivesWay) {
    TcalculStatistique s;
    for (int i = 1; i <= 256; ++i) s.AjouteValeur(i);
    EXPECT_EQ(s.Nbre, 256);
    EXPECT_EQ(s.Moyenne, 128.5);
    s.AjouteValeur(1000);  // the 257th
    EXPECT_EQ(s.Nbre, 256);
    EXPECT_EQ(s.Min, 2);
    EXPECT_EQ(s.Max, 1000);
    s.AjouteValeur(2000);  // the 258th
    EXPECT_EQ(s.Min, 3);
    EXPECT_EQ(s.Max, 2000);
    for (int i = 0; i < 1000; ++i) s.AjouteValeur(7);
    EXPECT_EQ(s.Nbre, 256);
    EXPECT_EQ(s.Min, 7);
    EXPECT_EQ(s.Max, 7);
    EXPECT_EQ(s.sigma, 0);
}

std::vector<double> gaussiennes(int n, double moyenne, double sigma) {
    // A fixed, evenly spread sample: the normal quantiles of (i + 0.5) / n.
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        const double p = (i + 0.5) / n;
        // Quantile by bisection on the normal distribution function.
        double bas = -10;
        double haut = 10;
        for (int k = 0; k < 100; ++k) {
            const double m = (bas + haut) / 2;
            (0.5 * std::erfc(-m / std::numbers::sqrt2) < p ? bas : haut) = m;
        }
        v.push_back(moyenne + sigma * (bas + haut) / 2);
    }
    return v;
}

TEST(Classes, WidthHalvesFrom128ReadingsAndTheClassesCoverTheReadings) {
    const TcalculStatistique a = serie(gaussiennes(127, 5, 0.1));
    const TcalculStatistique b = serie(gaussiennes(128, 5, 0.1));
    ASSERT_TRUE(a.classesValides);
    ASSERT_TRUE(b.classesValides);
    EXPECT_NEAR(a.EcartDist, a.sigma, 1e-15);
    EXPECT_NEAR(b.EcartDist, b.sigma / 2, 1e-15);
    for (const TcalculStatistique* s : {&a, &b}) {
        double compte = 0;
        for (int i = 0; i <= 32; ++i) compte += s->NbreDist[static_cast<std::size_t>(i)];
        EXPECT_EQ(compte, s->Nbre);
        // Class 17 is centred on the mean.
        EXPECT_NEAR((s->BornesDist[16] + s->BornesDist[17]) / 2, s->Moyenne, 1e-12);
    }
}

TEST(Classes, FarReadingsAboveAreLeftOutAndFarBelowGoToClassZero) {
    // 199 readings of standard deviation 1 and one far away: with half-sigma classes (from 128
    // readings on) it lies more than 16.5 class widths from the mean.
    for (double loin : {100.0, -100.0}) {
        std::vector<double> v = gaussiennes(199, 0, 1);
        v.push_back(loin);
        const TcalculStatistique s = serie(v);
        ASSERT_TRUE(s.classesValides) << loin;
        ASSERT_GT(std::fabs(loin - s.Moyenne), 16.5 * s.EcartDist) << loin;
        double compte = 0;
        for (int i = 1; i <= 32; ++i) compte += s.NbreDist[static_cast<std::size_t>(i)];
        EXPECT_EQ(compte, s.Nbre - 1) << loin;
        EXPECT_EQ(s.NbreDist[0], loin < 0 ? 1 : 0) << loin;
    }
}

TEST(Classes, DurationsOfNanosecondsHaveTheirHistogram) {
    const TcalculStatistique s = serie(gaussiennes(50, 20e-9, 0.5e-9));
    EXPECT_TRUE(s.classesValides);
    EXPECT_EQ(s.messageStat(), QString());
}

TEST(Dessin, MessagesInsteadOfAHistogram) {
    TcalculStatistique s;
    s.nom = QStringLiteral("Ve");
    for (double x : {1, 2, 3, 4, 5, 6, 7}) s.AjouteValeur(x);
    EXPECT_EQ(s.messageStat(), QStringLiteral("Nombre=7<10"));
    TcalculStatistique c;
    c.nom = QStringLiteral("Ve");
    for (int i = 0; i < 10; ++i) c.AjouteValeur(1.5);
    EXPECT_EQ(c.messageStat(), QStringLiteral("Ve constante"));
}

int compte(const QImage& img, QRgb couleur, QRect zone = {}) {
    if (zone.isNull()) zone = img.rect();
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (img.pixel(x, y) == couleur) ++n;
    return n;
}

TEST(Dessin, HistogramWithItsNormalCurve) {
    TcalculStatistique s = serie(gaussiennes(200, 5, 0.1));
    s.couleurFond = QColor(255, 255, 0);
    QImage img(156, 79, QImage::Format_RGB32);
    img.fill(Qt::blue);
    {
        QPainter p(&img);
        s.DrawStat(p, img.width(), img.height());
    }
    const QRgb fond = qRgb(255, 255, 0);
    const QRgb noir = qRgb(0, 0, 0);
    const QRgb rouge = qRgb(255, 0, 0);
    EXPECT_EQ(compte(img, qRgb(0, 0, 255)), 0);
    EXPECT_EQ(img.pixel(0, 0), fond);
    // The scale: count 0 at the bottom edge, the outermost non-empty classes at the edges.
    EXPECT_DOUBLE_EQ(s.by, 79);
    int x0 = 0;
    int y0 = 0;
    s.WindowXY(s.Moyenne, s.maxDist, x0, y0);
    EXPECT_GT(y0, 0);
    EXPECT_NEAR(x0, 78, 3);
    // Hatched bars in the lower part, the tallest near the middle; the dotted red curve peaks
    // above the centre.
    EXPECT_GT(compte(img, noir, QRect(60, 60, 36, 19)), 50);
    EXPECT_EQ(compte(img, noir, QRect(0, 0, 20, 60)), 0);
    const int rougeMilieu = compte(img, rouge, QRect(60, 0, 36, 40));
    EXPECT_GT(rougeMilieu, 3);
    EXPECT_EQ(compte(img, rouge, QRect(0, 0, 156, 10)), compte(img, rouge, QRect(60, 0, 36, 10)));
    // The mean's dash-dot line crosses the whole height.
    EXPECT_GT(compte(img, noir, QRect(x0, 0, 1, 40)) + compte(img, noir, QRect(x0 - 1, 0, 1, 40)),
              15);
}

TEST(Dessin, CurveIsWhiteOnARedBackgroundAndTheDefaultBackgroundIsTheButtonFace) {
    TcalculStatistique s = serie(gaussiennes(60, 0, 1));
    s.couleurFond = QColor(255, 0, 0);
    QImage img(156, 79, QImage::Format_RGB32);
    {
        QPainter p(&img);
        s.DrawStat(p, img.width(), img.height());
    }
    EXPECT_GT(compte(img, qRgb(255, 255, 255)), 5);
    s.couleurFond = QColor(Qt::black);
    {
        QPainter p(&img);
        s.DrawStat(p, img.width(), img.height());
    }
    EXPECT_NE(img.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_GT(compte(img, qRgb(255, 0, 0)), 5);
}

}  // namespace
