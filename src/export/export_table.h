#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// The table a mode window hands on: columns with name, unit and meaning, one value per row
// (NaN where a value is missing), and optionally one uncertainty per value.
struct ColonneExport {
    QString nom;
    QString unite;
    QString signification;
    std::vector<double> valeurs;
    std::vector<double> incertitudes;  // empty, or one per value

    // NaN past the end, so that a short column never makes a row read outside it.
    double valeur(std::size_t i) const;
    double incertitude(std::size_t i) const;
};

// The number of rows: the length of the first column.
std::size_t nombreLignes(const QList<ColonneExport>& colonnes);

// A text in the 8-bit form of the files: through codeGrec (Greek letters to the partner's
// bytes) or through the ordinary code-page conversion.
QByteArray texte8bits(const QString& texte, bool grec);
