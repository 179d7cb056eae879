#include "measure/statcalc.h"

#include <algorithm>
#include <cmath>

const std::array<double, 31> densiteGauss = {
    0.0022,  0.003,   0.004,  0.00525, 0.00675, 0.00875, 0.0112, 0.01415, 0.01775, 0.022, 0.027,
    0.0328,  0.0395,  0.047,  0.05545, 0.06475, 0.07485, 0.0857, 0.0971,  0.10895, 0.121, 0.13305,
    0.14485, 0.15615, 0.1666, 0.17605, 0.18415, 0.1907,  0.1955, 0.1985,  0.19945};

double Student95(int n) {
    const double x = n;
    return 1.96 + 2.4033 / x + 2.309 / (x * x) + 4.5082 / (x * x * x);
}

double Student99(int n) {
    const double x = n;
    return 2.576 + 5.1992 / x + 4.0933 / (x * x) + 29.769 / (x * x * x);
}

TcalculStatistique::TcalculStatistique() = default;

void TcalculStatistique::AjouteValeur(double avaleur) {
    if (!std::isfinite(avaleur)) return;
    lectures_[static_cast<std::size_t>(indexStat_)] = avaleur;
    indexStat_ = (indexStat_ + 1) % kLecturesMax;
    if (Nbre < kLecturesMax) ++Nbre;
    Calcul();
    if (StatGrid && StatGrid->estVisible()) AfficheStat();
    if (StatPaint && StatPaint->estVisible()) DrawStat();
}

void TcalculStatistique::reset() {
    Nbre = 0;
    indexStat_ = 0;
}

void TcalculStatistique::Calcul() {
    if (Nbre < 2) return;
    // While the store is not full the readings are its first Nbre slots; once full, all of it.
    std::copy_n(lectures_.begin(), Nbre, Donnees.begin());
    std::sort(Donnees.begin(), Donnees.begin() + Nbre);
    CalculParametres();
    CalculDistribution();
}

void TcalculStatistique::CalculParametres() {
    const int n = Nbre;
    Min = Donnees[0];
    Max = Donnees[static_cast<std::size_t>(n - 1)];
    if (Min == Max) {
        // Equal readings: exactly no spread (a computed mean could differ from them in the last
        // bit and leave a spread of rounding errors).
        Moyenne = Min;
        sigma = 0;
    } else {
        // Two passes: the mean first, then the squared deviations from it. The sum of squares
        // minus the square of the sum loses every digit of a small relative spread (1 MHz
        // +- 1 mHz) and can even come out negative. Summing from the minimum keeps the digits of
        // the deviations in the first pass too.
        double s = 0;
        for (int i = 0; i < n; ++i) s += Donnees[static_cast<std::size_t>(i)] - Min;
        Moyenne = std::clamp(Min + s / n, Min, Max);
        double s2 = 0;
        for (int i = 0; i < n; ++i) {
            const double d = Donnees[static_cast<std::size_t>(i)] - Moyenne;
            s2 += d * d;
        }
        sigma = std::sqrt(s2 / (n - 1));
    }
    const double racine = std::sqrt(static_cast<double>(n));
    t99 = Student99(n - 1) * sigma / racine;
    t95 = Student95(n - 1) * sigma / racine;
}

void TcalculStatistique::CalculDistribution() {
    const int n = Nbre;
    const double ecart = n >= 128 ? sigma / 2 : sigma;
    // Classes need ten readings, and a width that the class bounds can resolve next to the mean
    // (any real spread of durations of nanoseconds qualifies; rounding noise does not).
    classesValides = n >= 10 && sigma > 0 && ecart > std::abs(Moyenne) * 1e-12;
    if (!classesValides) return;
    EcartDist = ecart;
    // Class 17 is centred on the mean; classes 1..32 cover the mean - 16.5 widths to the mean
    // + 15.5 widths.
    DebutDist = Moyenne - EcartDist / 2 - 16 * EcartDist;
    for (std::size_t i = 0; i <= 32; ++i) {
        BornesDist[i] = DebutDist + static_cast<double>(i) * EcartDist;
        NbreDist[i] = 0;
        MoyDist[i] = 0;
    }
    std::size_t c = 0;
    for (int k = 0; k < n; ++k) {
        const double x = Donnees[static_cast<std::size_t>(k)];
        while (c < 32 && x > BornesDist[c]) ++c;
        // Above the last bound the reading is in no class.
        if (x <= BornesDist[c]) {
            NbreDist[c] += 1;
            MoyDist[c] += x;
        }
    }
    maxDist = 0;
    for (std::size_t i = 1; i <= 32; ++i) {
        if (NbreDist[i] > 0)
            MoyDist[i] /= NbreDist[i];
        else
            MoyDist[i] = (BornesDist[i - 1] + BornesDist[i]) / 2;
        maxDist = std::max(maxDist, NbreDist[i]);
    }
}

void TcalculStatistique::WindowXY(double xr, double yr, int& xi, int& yi) const {
    // Far outside the drawing a coordinate only has to stay outside it.
    const auto pixel = [](double v) {
        if (std::isnan(v)) return -100000;
        return static_cast<int>(std::nearbyint(std::clamp(v, -100000.0, 100000.0)));
    };
    xi = pixel(ax * xr + bx);
    yi = pixel(ay * yr + by);
}

std::array<std::pair<QString, QString>, 6> TcalculStatistique::lignesStat() const {
    std::array<std::pair<QString, QString>, 6> t = {{
        {QStringLiteral("Taille "), QString::number(Nbre)},
        {QStringLiteral("Mini"), QString()},
        {QStringLiteral("Maxi"), QString()},
        {QStringLiteral("Moyenne"), QString()},
        {QStringLiteral("Ecart-type "), QString()},
        {QStringLiteral("U(m,95%)"), QString()},
    }};
    if (Nbre >= 3) {
        t[1].second = FormatUnite(Min);
        t[2].second = FormatUnite(Max);
        t[3].second = FormatUnite(Moyenne);
        t[4].second = FormatUnite(sigma);
        t[5].second = FormatUnite(t95);
    }
    return t;
}

void TcalculStatistique::AfficheStat() {
    if (StatGrid) StatGrid->rafraichit();
}

void TcalculStatistique::DrawStat() {
    if (StatPaint) StatPaint->rafraichit();
}
