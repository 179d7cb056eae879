#include "quantities/unite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/decimal.h"
#include "quantities/number_format.h"
#include "quantities/prefixes.h"

namespace {

constexpr char16_t kMicro = u'\u00B5';

using quantities::estChiffre;
using quantities::estLettreAscii;

// First letters that a unit can have after a prefix letter; "mrad" is milli + rad, "Pa" is not
// peta + a.
bool estInitialeUnite(QChar c) {
    static const QString initiales = QStringLiteral("ACFHJKLNPSTVWbcdglmrs");
    return initiales.contains(c);
}

int sature(qint64 v) {
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint8 satureOctet(int v) {
    return static_cast<qint8>(std::clamp(v, -128, 127));
}

// The power header of "1E3 V" or "1E-6s": a sign at most, then digits only.
bool litEntier(QStringView texte, int& valeur) {
    const QByteArray ascii = texte.toLatin1();
    const char* debut = ascii.constData();
    const char* fin = debut + ascii.size();
    if (debut != fin && *debut == '+') ++debut;
    if (debut == fin || *debut == '+') return false;
    const auto lu = std::from_chars(debut, fin, valeur);
    return lu.ec == std::errc() && lu.ptr == fin;
}

const Tunite* chercheUnite(const QString& texte) {
    for (const Tunite& u : quantities::tableUnites())
        if (u.nomUnite() == texte) return &u;
    return nullptr;
}

bool puissanceIngenieur(qint64 n) {
    return n >= -18 && n <= 18 && (n % 3 == 0 || n == -2 || n == -1 || n == 2);
}

}  // namespace

EUniteError::EUniteError() : std::runtime_error("Erreur unit\xC3\xA9") {}

namespace quantities {

const std::vector<Tunite>& tableUnites() {
    // Mass is carried as kg in the exponents, so "g" has power -3. Rows that are whole words
    // ("mol", "mol/l", "cd", "Pa") come before any prefix is tried. The coulomb is deliberately
    // absent: in a teaching lab "°C" is a temperature, and with a row "C" it would read as
    // degree x coulomb and be shown with the prefixes of a charge.
    static const std::vector<Tunite> table = [] {
        struct Ligne {
            const char16_t* texte;
            qint8 p, d1, d2, d3, d4, d5, d6, d7;
        };
        static const Ligne lignes[] = {
            {u"m", 0, 1, 0, 0, 0, 0, 0, 0},    {u"A", 0, 0, 0, 0, 1, 0, 0, 0},
            {u"g", -3, 0, 1, 0, 0, 0, 0, 0},   {u"K", 0, 0, 0, 0, 0, 1, 0, 0},
            {u"mol", 0, 0, 0, 0, 0, 0, 1, 0},  {u"cd", 0, 0, 0, 0, 0, 0, 0, 1},
            {u"H", 0, 2, 1, -2, -2, 0, 0, 0},  {u"mol/l", 3, -3, 0, 0, 0, 0, 1, 0},
            {u"F", 0, -2, -1, 4, 2, 0, 0, 0},  {u"N", 0, 1, 1, -2, 0, 0, 0, 0},
            {u"o", 0, 2, 1, -3, -2, 0, 0, 0},  {u"S", 0, -2, -1, 3, 2, 0, 0, 0},
            {u"T", 0, 0, 1, -2, -1, 0, 0, 0},  {u"V", 0, 2, 1, -3, -1, 0, 0, 0},
            {u"Hz", 0, 0, 0, -1, 0, 0, 0, 0},  {u"s", 0, 0, 0, 1, 0, 0, 0, 0},
            {u"Pa", 0, -1, 1, -2, 0, 0, 0, 0}, {u"J", 0, 2, 1, -2, 0, 0, 0, 0},
            {u"W", 0, 2, 1, -3, 0, 0, 0, 0},   {u"\u00B0", 0, 0, 0, 0, 0, 0, 0, 0},
        };
        std::vector<Tunite> t;
        for (const Ligne& l : lignes) {
            Tunite u;
            u.setUniteComplet(QString::fromUtf16(l.texte), l.p, l.d1, l.d2, l.d3, l.d4, l.d5, l.d6,
                              l.d7);
            t.push_back(u);
        }
        return t;
    }();
    return table;
}

bool puissancePrefixeSI(QChar lettre, int& puissance) {
    int p = 0;
    if (!puissancePrefixe(lettre, p) || std::abs(p) > 18) return false;
    puissance = p;
    return true;
}

}  // namespace quantities

Tunite::Tunite() {
    Init();
}

void Tunite::Init() {
    FnomUnite.clear();
    nom.clear();
    Puissance = 0;
    Dimension.fill(0);
}

void Tunite::setUniteComplet(const QString& nu, qint8 p, qint8 d1, qint8 d2, qint8 d3, qint8 d4,
                             qint8 d5, qint8 d6, qint8 d7) {
    FnomUnite = nu;
    Puissance = p;
    Dimension = {d1, d2, d3, d4, d5, d6, d7};
}

void Tunite::RecopieUnite(const Tunite& u) {
    FnomUnite = u.FnomUnite;
    Puissance = u.Puissance;
    Dimension = u.Dimension;
}

void Tunite::Assign(const Tunite& u) {
    RecopieUnite(u);
    nom = u.nom;
}

bool Tunite::sansDimension() const {
    return std::all_of(Dimension.cbegin(), Dimension.cend(), [](qint8 d) { return d == 0; });
}

void Tunite::multiplie(const Tunite& u) {
    Puissance = sature(static_cast<qint64>(Puissance) + u.Puissance);
    for (std::size_t j = 0; j < Dimension.size(); ++j)
        Dimension[j] = satureOctet(Dimension[j] + u.Dimension[j]);
}

void Tunite::setNomUnite(const QString& texte) {
    FnomUnite = texte;
    Puissance = 0;
    Dimension.fill(0);
    try {
        lit(texte);
    } catch (const EUniteError&) {
        // Not a unit, or not entirely: what was read before the failing factor stays.
    }
}

void Tunite::lit(const QString& t) {
    if (const Tunite* entier = chercheUnite(t)) {
        RecopieUnite(*entier);
        return;
    }
    // Positions are 1-based as in the text a user reads; at() is a blank QChar outside the text.
    const int len = static_cast<int>(t.size());
    const auto at = [&](int i) { return i >= 1 && i <= len ? t[i - 1] : QChar(); };

    int i = 1;
    if (len >= 2 && t[0] == QLatin1Char('1') && t[1] == QLatin1Char('E')) {
        // "1E3 V": the unit is 10^3 V. The last character never belongs to the power.
        i = 3;
        while (i < len &&
               (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-') || estChiffre(at(i))))
            ++i;
        if (i > 3) {
            int p = 0;
            // "1E+ V" or "1E1-2V": no power can be trusted, so the text is no unit at all.
            if (!litEntier(QStringView(t).mid(2, i - 3), p)) throw EUniteError();
            Puissance = p;
        }
        if (at(i) == QLatin1Char(' ')) ++i;
    }

    bool division = false;  // never cleared: everything after the first '/' is a denominator
    while (i <= len) {
        Tunite facteur;
        if (at(i) == QLatin1Char('/')) {
            ++i;
            division = true;
        }
        int prefixe = 0;
        // A prefix needs a letter after it: "m" alone is the metre, "m2" the square metre.
        if (i < len && quantities::puissancePrefixeSI(at(i), prefixe) &&
            (estLettreAscii(at(i + 1)) || at(i + 1) == QChar(kMicro))) {
            facteur.Puissance = prefixe;
            ++i;
        }
        if (i > len) throw EUniteError();

        int fin = i + 1;
        while (fin <= len && estLettreAscii(at(fin))) ++fin;
        const QString mot = t.mid(i - 1, fin - i);
        if (const Tunite* u = chercheUnite(mot)) {
            facteur.multiplie(*u);
            i = fin;
        } else {
            // "Vs" is V then s, "°C" is ° then C.
            const Tunite* piece = nullptr;
            int longueur = 0;
            while (piece == nullptr && ++longueur < mot.size())
                piece = chercheUnite(mot.left(longueur));
            if (piece == nullptr) throw EUniteError();
            facteur.multiplie(*piece);
            i += longueur;
        }

        int exposant = 1;
        if (i <= len) {
            if (at(i) == QLatin1Char('^')) {
                ++i;
                if (i > len) throw EUniteError();
            }
            bool negatif = false;
            if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-')) {
                negatif = at(i) == QLatin1Char('-');
                ++i;
                if (i > len) throw EUniteError();
            }
            if (estChiffre(at(i))) {
                exposant = at(i).unicode() - '0';
                if (negatif) exposant = -exposant;
                ++i;
            }
        }
        if (division) exposant = -exposant;
        facteur.Puissance *= exposant;
        for (qint8& d : facteur.Dimension) d = satureOctet(d * exposant);
        multiplie(facteur);

        if (i < len && at(i) == QLatin1Char('.')) ++i;
    }
}

QString Tunite::prefixeTexte(const QString& texte, int n, bool textePropre) const {
    QString t = texte;
    int propre = 0;
    // A text that is no unit but starts with a prefix ("mrad") is shown with the prefix of the
    // whole power. Only for the typed text: a row's text ("cd") carries no prefix, and the power
    // of a parsed unit already counts its own.
    if (textePropre && t.size() >= 2 && quantities::puissancePrefixeSI(t[0], propre) &&
        estInitialeUnite(t[1])) {
        n = sature(static_cast<qint64>(n) + propre);
        t.remove(0, 1);
    }
    if (n == 0) return t;
    // The SI prefixes from a to E, h, d and c included.
    if (std::abs(n) <= 18) {
        const QChar lettre = quantities::lettrePuissance(n);
        if (!lettre.isNull()) return lettre + t;
    }
    return QStringLiteral("10^") + QString::number(n) + QLatin1Char(' ') + t;
}

QString Tunite::NomAff(int puissValeur) const {
    if (puissValeur == 0) return FnomUnite;
    if (sansDimension()) return prefixeTexte(FnomUnite, puissValeur, true);
    const qint64 n = static_cast<qint64>(puissValeur) + Puissance;

    // A pure power of length: "mm2", "dm3", "m-1".
    const int d = Dimension[0];
    const bool longueurSeule =
        std::all_of(Dimension.cbegin() + 1, Dimension.cend(), [](qint8 e) { return e == 0; });
    if (longueurSeule && d != 0 && d != 1 && n % d == 0 && puissanceIngenieur(n / d))
        return prefixeTexte(QStringLiteral("m"), static_cast<int>(n / d), false) +
               QString::number(d);

    for (const Tunite& u : quantities::tableUnites())
        if (u.Dimension == Dimension)
            return prefixeTexte(u.nomUnite(), sature(n - u.Puissance), false);
    for (const Tunite& u : quantities::tableUnites()) {
        if (u.nomUnite() == QStringLiteral("Hz")) continue;
        std::array<qint8, 7> parSeconde = Dimension;
        parSeconde[2] = satureOctet(parSeconde[2] + 1);
        if (u.Dimension == parSeconde)
            return prefixeTexte(u.nomUnite(), sature(n - u.Puissance), false) +
                   QStringLiteral("s-1");
    }
    return QStringLiteral("10^") + QString::number(puissValeur) + QLatin1Char(' ') + FnomUnite;
}

QString Tunite::FormatUnite(double Nombre) const {
    if (std::isnan(Nombre)) return QStringLiteral("NAN");
    double a = std::fabs(Nombre);
    if (a < 1e-12) return QStringLiteral("0");
    if (std::isinf(a)) return Nombre < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const int k = 3 * (quantities::ramenePrefixe(a) - quantities::indexSansPrefixe);
    const int decimales = a < 10 ? 2 : a < 100 ? 1 : 0;
    QString texte = formatFixe(a, decimales, 17, QLatin1Char(platform::decimalSeparator()));
    if (Nombre < 0) texte.prepend(QLatin1Char('-'));
    return texte + QLatin1Char(' ') + NomAff(k);
}

QString Tunite::formatNombre(double Nombre) const {
    return formatFixe(Nombre, 2, 5, QLatin1Char(platform::decimalSeparator())) + NomAff(0);
}
