#include "measure/voie.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "export/csv_options.h"
#include "platform/decimal.h"
#include "quantities/number_format.h"
#include "quantities/prefixes.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Beyond this many pixels a coordinate is far outside any drawing; clamping keeps its
// conversion to an integer defined.
constexpr double kPixelsMax = 1e6;

QChar separateur() {
    return QLatin1Char(platform::decimalSeparator());
}

// Rounded to three significant digits, then written with one decimal: 179.96 gives "180.0".
QString uneDecimale(double x) {
    double r = x;
    if (x != 0) {
        const double p = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 2);
        r = std::nearbyint(x / p) * p;
    }
    return formatFixe(r, 1, 17, separateur());
}

}  // namespace

Tvoie::Tvoie() : oldValeur(kNaN) {}

void Tvoie::Assign(const TvoieAgilent& d) {
    mini = d.mini;
    maxi = d.maxi;
    Nom = d.Nom;
    Command = d.Command;
    nomUnite = d.nomUnite;
    Signif = d.Signif;
    Positive = d.Positive;
    CalculIncertitude = d.CalculIncertitude;
    NumVoie = d.NumVoie;
    stat.nom = Nom;
    stat.setNomUnite(nomUnite);
}

void Tvoie::setReglagesVoie(double voltsParDivision, double offsetVolts) {
    fullScale = 8 * voltsParDivision;
    offset = offsetVolts;
    // The offset term is a fraction of the offset's size: a negative offset is no more
    // accurate than a positive one.
    incertitudeType = (0.0425 * fullScale + 0.01 * std::fabs(offset)) / std::sqrt(3.0);
}

std::optional<int> Tvoie::GrandeurToEcran(double x) const {
    if (!std::isfinite(x)) return std::nullopt;
    if (AxeLog) {
        if (x <= 0) return std::nullopt;
        x = std::log10(x);
    }
    const double e = a * x + b;
    if (!std::isfinite(e)) return std::nullopt;
    // Rounded to the nearest, halves to even.
    return static_cast<int>(std::nearbyint(std::clamp(e, -kPixelsMax, kPixelsMax)));
}

void Tvoie::SetIncertitude() {
    calculeIncertitude(false, incertitudeComposee());
}

void Tvoie::SetIncertitudeDSOX() {
    calculeIncertitude(true, incertitudeComposee());
}

void Tvoie::SetIncertitude(int composee) {
    calculeIncertitude(false, composee);
}

void Tvoie::SetIncertitudeDSOX(int composee) {
    calculeIncertitude(true, composee);
}

void Tvoie::calculeIncertitude(bool dsox, int composee) {
    const double v = valeurCourante;
    stat.AjouteValeur(v);
    if (!std::isfinite(v)) {
        incertitudeCourante = kNaN;
        return;
    }
    const double T = baseDeTemps;
    const double f = frequenceMesuree;
    // A phase of -170 degrees is measured as well as one of +190: the size of the angle counts.
    const double m = std::fabs(v);
    double u = 0;
    if (dsox) {
        const double A = T / 5000;
        switch (CalculIncertitude) {
            case ciFreq:
                u = 3e-5 * m + A * m * m;
                break;
            case ciTemps:
                u = 3e-5 * m + A;
                break;
            case ciTension:
            case ciTensionEff:
                u = incertitudeType;
                break;
            case ciDuty:
                u = (1 + m) * A * f;
                break;
            case ciPhase:
                u = (360 + m) * A * f;
                break;
            case ciNone:
            case ciGain:
                u = 0;
                break;
        }
    } else {
        // One sample of 1024 across the screen in time, one code of 256 in voltage, each a
        // uniform distribution (hence sqrt(12)).
        const double A = T / 1024 / std::sqrt(12.0);
        const double B = fullScale / 256 / std::sqrt(12.0);
        switch (CalculIncertitude) {
            case ciFreq:
                u = m / 10000 + A * m * m;
                break;
            case ciTemps:
                u = m / 10000 + A;
                break;
            case ciTension:
                u = B;
                break;
            case ciDuty:
                u = (1 + m) * A * f;
                break;
            case ciPhase:
                u = (360 + m) * A * f;
                break;
            case ciTensionEff:
                u = B / 2;
                break;
            case ciNone:
            case ciGain:
                u = 0;
                break;
        }
    }
    // The spread of the readings says something only once there are two of them; before that
    // the statistics still hold the results of the previous point.
    if (stat.Nbre >= 2) {
        if (composee == 1)
            u = std::hypot(u, stat.t95);
        else if (composee == 2)
            u = std::hypot(u, stat.sigma);
    }
    incertitudeCourante = u;
}

QString Tvoie::StrValeur(double nombre) const {
    static const QString inconnu = QStringLiteral(" ? ");
    if (!std::isfinite(nombre)) return inconnu;
    if (nomUnite == QStringLiteral("°")) return uneDecimale(nombre) + QStringLiteral(" °");
    if (nomUnite == QStringLiteral("dB")) {
        // A gain of zero or below has no level in decibels.
        if (nombre <= 0) return inconnu;
        return uneDecimale(20 * std::log10(nombre)) + QStringLiteral(" dB");
    }
    const bool negatif = nombre < 0;
    double a = std::fabs(nombre);
    if (a == 0) return QStringLiteral("0 ") + nomUnite;
    int c = quantities::indexSansPrefixe;
    while (a >= 999 && c < quantities::indexPrefixeMax) {
        a /= 1000;
        ++c;
    }
    while (a < 0.999 && c > 0) {
        a *= 1000;
        --c;
    }
    if (c == 0 || c == quantities::indexPrefixeMax) {
        // Beyond the prefixes (below 1e-24, from 1e27): in exponent form rather than as a
        // misleading 0.
        return formatGeneral(nombre, 3, separateur()) + QLatin1Char(' ') + nomUnite;
    }
    QString texte = formatGeneral(a, 3, separateur());
    if (negatif) texte.prepend(QLatin1Char('-'));
    texte += QLatin1Char(' ');
    if (c != quantities::indexSansPrefixe) {
        if (nomUnite.isEmpty()) {
            const int exposant = (c - quantities::indexSansPrefixe) * 3;
            texte += QStringLiteral("E%1%2").arg(exposant < 0 ? '-' : '+').arg(std::abs(exposant));
        } else {
            texte += quantities::lettrePrefixe(c);
        }
    }
    return texte + nomUnite;
}

QString Tvoie::AffVoltmetre() const {
    return Nom + QLatin1Char('=') + StrValeur(valeurCourante);
}
