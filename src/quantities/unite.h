#pragma once

#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

// Raised inside the parse of a unit text when a factor is not a unit; the nomUnite setter
// catches it, so it never reaches the user.
class EUniteError : public std::runtime_error {
  public:
    EUniteError();
};

// A physical unit: a power of ten and the exponents of the seven SI base units, read from and
// written back to a text such as "mV", "kHz", "m/s2" or "J/kg.K".
class Tunite {
  public:
    Tunite();
    Tunite(const Tunite&) = default;
    Tunite& operator=(const Tunite&) = default;
    virtual ~Tunite() = default;

    // Empties the texts, sets the power and every exponent to zero.
    void Init();
    // Sets the text without reading it, the power and the exponents of m, kg, s, A, K, mol, cd.
    void setUniteComplet(const QString& nu, qint8 p, qint8 d1, qint8 d2, qint8 d3, qint8 d4,
                         qint8 d5, qint8 d6, qint8 d7);
    // Copies text, power and exponents (not nom).
    void RecopieUnite(const Tunite& u);
    // RecopieUnite, then nom.
    void Assign(const Tunite& u);

    const QString& nomUnite() const { return FnomUnite; }
    // Stores the text and reads it. A text that is not (entirely) a unit keeps the factors read
    // before the first one that failed; "dB", "%" or "u.a." end dimensionless with power 0.
    void setNomUnite(const QString& texte);

    // The unit text for a value counted in 10^puissValeur of this unit: NomAff(-3) of "V" is
    // "mV", of "kV" is "V". NomAff(0) is the text as typed.
    QString NomAff(int puissValeur) const;
    // The value with an engineering prefix: 0.0012 in "V" is "1.20 mV" (current separator).
    // Below 1e-12 in magnitude: "0" without unit. NaN: "NAN".
    QString FormatUnite(double Nombre) const;
    // Fixed notation with 2 decimals and at most 5 significant digits, then the text as typed
    // with no blank: 1.5 in "V" is "1.50V".
    QString formatNombre(double Nombre) const;

    bool sansDimension() const;

    // Exponents of m, kg, s, A, K, mol, cd.
    std::array<qint8, 7> Dimension{};
    // Power of ten relative to the coherent SI unit of the same dimension ("mV" -3, "g" -3).
    int Puissance = 0;
    // The name of the quantity that carries the unit; the parse leaves it alone.
    QString nom;

  private:
    void lit(const QString& texte);
    void multiplie(const Tunite& u);
    QString prefixeTexte(const QString& texte, int n, bool textePropre) const;

    QString FnomUnite;
};

namespace quantities {

// The base units in lookup order; the first row that matches wins.
const std::vector<Tunite>& tableUnites();

// The power of ten of an SI prefix letter (E P T G M k h d c m µ n p f a); false for any other
// character.
bool puissancePrefixeSI(QChar lettre, int& puissance);

}  // namespace quantities
