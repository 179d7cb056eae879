#include "quantities/ladder.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rounding noise tolerated on the mantissa, which lies in [1, 10).
constexpr double kBruit = 1e-9;

// 10^e, exact for |e| <= 22 (so that 5 * 10^-2 is the double nearest 0.05, like the literal).
double puissanceDix(int e) {
    static const std::array<double, 23> exactes = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (e >= 0 && e <= 22) return exactes[static_cast<std::size_t>(e)];
    if (e < 0 && e >= -22) return 1.0 / exactes[static_cast<std::size_t>(-e)];
    return std::pow(10.0, e);
}

// d x 10^e, dividing for negative e so that the result is correctly rounded.
double fois10(double d, int e) {
    if (e < 0 && e >= -22) return d / puissanceDix(-e);
    if (e < -300) return d * 1e-300 * puissanceDix(e + 300);
    return d * puissanceDix(e);
}

// x = m x 10^e with m in [1, 10) up to the rounding noise. x must be finite and positive.
struct Ecriture {
    double m;
    int e;
};

Ecriture decompose(double x) {
    int e = static_cast<int>(std::floor(std::log10(x)));
    double m;
    if (e >= -22 && e < 0)
        m = x * puissanceDix(-e);
    else if (e < -290)  // 10^e would be subnormal and lose digits: bring x up first
        m = (x * 1e300) / puissanceDix(e + 300);
    else
        m = x / puissanceDix(e);
    if (m >= 10.0 - kBruit * 10) {
        m /= 10;
        ++e;
    } else if (m < 1.0 - kBruit) {
        m *= 10;
        --e;
    }
    return {m, e};
}

bool valide(double x) {
    return std::isfinite(x) && x > 0;
}

// The digit that the ladder keeps for an integer d of 1..10 (1 -> 1, 2 -> 2, 3..5 -> 5, else 10).
double palier(int d) {
    if (d <= 1) return 1;
    if (d == 2) return 2;
    if (d <= 5) return 5;
    return 10;
}

}  // namespace

double arrondi125(double x) {
    if (!valide(x)) return kNaN;
    const Ecriture w = decompose(x);
    return fois10(palier(static_cast<int>(std::floor(w.m + kBruit))), w.e);
}

double arrondi125Sup(double x) {
    if (!valide(x)) return kNaN;
    const Ecriture w = decompose(x);
    return fois10(palier(static_cast<int>(std::ceil(w.m - kBruit))), w.e);
}

double arrondi125Inf(double x) {
    if (!valide(x)) return kNaN;
    const Ecriture w = decompose(x);
    const int d = static_cast<int>(std::floor(w.m + kBruit));
    const double garde = d >= 10 ? 10 : d >= 5 ? 5 : d >= 2 ? 2 : 1;
    return fois10(garde, w.e);
}

double pas125Voisin(bool up, double x) {
    return up ? arrondi125(2 * x) : arrondi125(x / 2);
}

double pas125Superieur(double x) {
    if (!valide(x)) return kNaN;
    const Ecriture w = decompose(x);
    const int d = static_cast<int>(std::floor(w.m + kBruit));
    const double suivant = d <= 1 ? 2 : d <= 4 ? 5 : 10;
    return fois10(suivant, w.e);
}

double calibreTension(double veff) {
    return pas125Superieur(veff * std::sqrt(2.0) / 4);
}

double calibreTemps(double frequence) {
    return pas125Superieur(2 / frequence / 10);
}

namespace quantities {

int floor(double x) {
    if (std::isnan(x)) return 0;
    const double f = std::floor(x);
    if (f <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (f >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

}  // namespace quantities
