/*
 * Keeps one table that maps prefix letters to powers of ten, and each lookup scans it linearly. A
 * screen index is turned into a power by 3 × (index − 9), so only the engineering entries are
 * reached from it. Typed text goes through suffixeExposant, which keeps powers divisible by three
 * and no higher than 18. h, d, c, Z and Y are therefore refused there.
 */
#include "quantities/prefixes.h"

#include <cstdlib>

namespace quantities {
namespace {

constexpr char16_t kMicro = u'\u00B5';
constexpr char16_t kGreekMu = u'\u03BC';  // what some keyboards give for the micro key

// The table holds only the micro sign; the Greek mu is mapped to it by suffixeExposant alone.
constexpr struct {
    char16_t lettre;
    int puissance;
} kPrefixes[] = {
    {u'Y', 24},  {u'Z', 21},  {u'E', 18},  {u'P', 15},  {u'T', 12},  {u'G', 9},    {u'M', 6},
    {u'k', 3},   {u'h', 2},   {u'd', -1},  {u'c', -2},  {u'm', -3},  {kMicro, -6}, {u'n', -9},
    {u'p', -12}, {u'f', -15}, {u'a', -18}, {u'z', -21}, {u'y', -24},
};

}  // namespace

bool puissancePrefixe(QChar lettre, int& puissance) {
    for (const auto& p : kPrefixes) {
        if (p.lettre == lettre.unicode()) {
            puissance = p.puissance;
            return true;
        }
    }
    return false;
}

QChar lettrePuissance(int puissance) {
    for (const auto& p : kPrefixes)
        if (p.puissance == puissance) return QChar(p.lettre);
    return QChar();
}

QString lettrePrefixe(int index) {
    if (index <= 0 || index >= indexPrefixeMax || index == indexSansPrefixe) return QString();
    // Index 11 gives 3 × (11 − 9) = 6, so the letter M.
    return QString(lettrePuissance(3 * (index - indexSansPrefixe)));
}

int ramenePrefixe(double& v) {
    int index = indexSansPrefixe;
    // 999.5 becomes v = 0.9995 at index 10 (k); 0.5 becomes 500 at index 8 (m).
    while (v >= 999 && index < indexPrefixeMax) {
        v /= 1000;
        ++index;
    }
    while (v < 0.999 && index > 0) {
        v *= 1000;
        --index;
    }
    return index;
}

QString suffixeExposant(QChar lettre) {
    // The Greek mu is read as the micro sign before the lookup, since the table holds only the
    // latter.
    if (lettre.unicode() == kGreekMu) lettre = QChar(kMicro);
    int puissance = 0;
    // Typed values take the engineering prefixes from y to E only.
    if (!puissancePrefixe(lettre, puissance) || puissance % 3 != 0 || puissance > 18)
        return QString();
    return QStringLiteral("E") + (puissance < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::number(std::abs(puissance));
}

}  // namespace quantities
