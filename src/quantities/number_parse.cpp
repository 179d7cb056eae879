/*
 * Parses numbers. Both public readers first normalise the text (the decimal character, blanks and
 * a prefix letter) and then hand it to lireDecimal. lireDecimal checks the whole string by hand
 * while copying it into an ASCII buffer with '.' as the point, and only then lets std::from_chars
 * convert it. It also tracks where the first significant digit sits, so that an out-of-range
 * result can be told apart as an underflow (zero) or an overflow (NaN).
 */
#include "quantities/number_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/decimal.h"
#include "quantities/prefixes.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using quantities::estChiffre;

// U+00A0 and U+202F are the no-break and narrow no-break spaces.
bool estBlanc(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0) ||
           c == QChar(0x202F);
}

}  // namespace

namespace quantities {

double lireDecimal(const QString& text, QChar separateur) {
    // The text is checked here rather than left to from_chars, which would also take "inf",
    // "nan" and a prefix of the text.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negatif = false;
    // The sign is not copied into the buffer: from_chars parses the magnitude, and the sign is
    // applied at the end, also to zero, giving -0.0.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negatif = text[i] == QLatin1Char('-');
        ++i;
    }
    int chiffresMantisse = 0;
    int premierSignificatif = 0;  // power of ten of the first non-zero digit, relative to 1
    bool vuNonNul = false;
    int entiers = 0;
    while (i < n && estChiffre(text[i])) {
        if (!vuNonNul && text[i] != QLatin1Char('0')) vuNonNul = true;
        // entiers counts integer digits from the first non-zero one, so "0012" gives entiers 2 and
        // premierSignificatif 1.
        if (vuNonNul) ++entiers;
        ascii.push_back(static_cast<char>(text[i].unicode()));
        ++i;
        ++chiffresMantisse;
    }
    premierSignificatif = entiers - 1;
    if (i < n && text[i] == separateur) {
        ascii.push_back('.');
        ++i;
        int decimale = 0;
        while (i < n && estChiffre(text[i])) {
            ++decimale;
            if (!vuNonNul && text[i] != QLatin1Char('0')) {
                vuNonNul = true;
                // For "0.0045" the first non-zero digit is the third decimal, so
                // premierSignificatif is -3.
                premierSignificatif = -decimale;
            }
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
            ++chiffresMantisse;
        }
    }
    // No digit in the mantissa: "", "+", "." and "E5" all give NaN.
    if (chiffresMantisse == 0) return kNaN;
    long long exposant = 0;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
        }
        const qsizetype debut = i;
        while (i < n && estChiffre(text[i])) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
        }
        // An exponent marker with no digits after it ("1E", "1E+") is refused.
        if (i == debut) return kNaN;
        // Only the order of magnitude matters below, for telling an overflow from an underflow.
        const char* debutExposant = ascii.data() + ascii.find('e') + 1;
        if (*debutExposant == '+') ++debutExposant;
        const auto lu = std::from_chars(debutExposant, ascii.data() + ascii.size(), exposant);
        // An exponent too large for a long long becomes ±100000, which still places the value
        // beyond the double range in the right direction.
        if (lu.ec == std::errc::result_out_of_range)
            exposant = *debutExposant == '-' ? -100000 : 100000;
    }
    // Anything left over (a letter, a second separator, an inner blank) makes the whole text
    // invalid.
    if (i != n) return kNaN;
    // When every digit is zero the result is zero whatever the exponent, so "0E99999" gives 0
    // rather than going out of range.
    if (!vuNonNul) return negatif ? -0.0 : 0.0;

    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // premierSignificatif + exposant is the decimal exponent of the value: "1E-400" gives
        // -400, an underflow read as zero, while "1E400" gives 400, an overflow and NaN.
        if (premierSignificatif + exposant < 0) return negatif ? -0.0 : 0.0;
        return kNaN;
    }
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) return kNaN;
    return negatif ? -value : value;
}

}  // namespace quantities

double lireNombreSaisi(const QString& text) {
    const QChar separateur = QLatin1Char(platform::decimalSeparator());
    QString t = text;
    // Only the first '.' or ',' is swapped to the current separator; a second one stays and makes
    // lireDecimal return NaN.
    if (separateur == QLatin1Char(',')) {
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        if (point >= 0) t[point] = QLatin1Char(',');
    } else if (separateur == QLatin1Char('.')) {
        const qsizetype virgule = t.indexOf(QLatin1Char(','));
        if (virgule >= 0) t[virgule] = QLatin1Char('.');
    }
    t.removeIf(estBlanc);
    if (!t.isEmpty()) {
        // Blanks are already gone, so the prefix of "470 n" is the last character. It is replaced
        // by its exponent suffix: "2,2k" becomes "2,2E+3". "1E3k" becomes "1E3E+3", which reads as
        // NaN.
        const QString suffixe = quantities::suffixeExposant(t.back());
        if (!suffixe.isEmpty()) {
            t.chop(1);
            t += suffixe;
        }
    }
    return quantities::lireDecimal(t, separateur);
}

double lireNombreAppareil(const QString& text) {
    const QChar separateur = QLatin1Char(platform::decimalSeparator());
    // trimmed removes whitespace only at both ends, such as the line end of "1.5E-3\n".
    QString t = text.trimmed();
    if (separateur != QLatin1Char('.')) {
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        // Only the first '.' is converted, so a reply reads the same under either separator.
        if (point >= 0) t[point] = separateur;
    }
    return quantities::lireDecimal(t, separateur);
}

double lireNombreAppareil(const QByteArray& text) {
    // Each byte becomes one Latin-1 character.
    return lireNombreAppareil(QString::fromLatin1(text));
}
