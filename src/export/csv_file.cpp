/*
 * Builds the bytes of a mode window's CSV file. fichierCSV chooses the header lines by window,
 * enteteCSV joins one header row of names, units or meanings into an 8-bit line through
 * texte8bits, and lignesCSV formats the value rows, turning each formatted number into Latin-1.
 * nomFichierCSV adds the extension to a name the user chose.
 */
#include "export/csv_file.h"

#include <QFileInfo>

#include "quantities/number_format.h"

QString formatValeurCSV(double x, QChar decimal) {
    return formatGeneral(x, 15, decimal);
}

QByteArray lignesCSV(const QList<ColonneExport>& colonnes, char separateur, QChar decimal) {
    QByteArray texte;
    const std::size_t n = nombreLignes(colonnes);
    // The row count is the first column's length, so longer columns are cut and an empty column
    // list gives no rows.
    for (std::size_t i = 0; i < n; ++i) {
        for (qsizetype c = 0; c < colonnes.size(); ++c) {
            if (c > 0) texte += separateur;
            // A column shorter than the first gives NaN here, since valeur checks the index, so no
            // row reads past a column's end.
            texte += formatValeurCSV(colonnes[c].valeur(i), decimal).toLatin1();
        }
        texte += '\n';
    }
    return texte;
}

QByteArray enteteCSV(const QStringList& textes, char separateur, bool grec) {
    QByteArray ligne;
    for (qsizetype i = 0; i < textes.size(); ++i) {
        if (i > 0) ligne += separateur;
        ligne += texte8bits(textes[i], grec);
    }
    return ligne + '\n';
}

QString nomFichierCSV(const QString& choisi, const QString& extension) {
    // A name with a suffix is kept. A name ending in '.' has an empty suffix but is kept too, so
    // "mesure." stays as it is while "mesure" becomes "mesure.CSV".
    if (QFileInfo(choisi).suffix().isEmpty() && !choisi.endsWith(QLatin1Char('.')))
        return choisi + QLatin1Char('.') + extension;
    return choisi;
}

QByteArray fichierCSV(FenetreCSV fenetre, const QList<ColonneExport>& colonnes,
                      const QString& identification, char separateur, QChar decimal,
                      bool dataOnly) {
    // The TAB replaces the caller's separator before any header line is built, so the multimeter's
    // headers and rows use the same separator.
    if (fenetre == FenetreCSV::multimetre) separateur = '\t';
    QStringList noms, unites, significations;
    for (const ColonneExport& c : colonnes) {
        noms << c.nom;
        unites << c.unite;
        significations << c.signification;
    }
    const auto titre = [](const char* t) { return QByteArray(t) + '\n'; };
    QByteArray texte;
    switch (fenetre) {
        case FenetreCSV::dso3000:
            // Only the three oscilloscope windows drop their header lines when dataOnly; the Bode
            // and multimeter windows write them whatever dataOnly says.
            if (dataOnly) break;
            texte += titre("Agilent DSOx000");
            // Only this window passes grec for all three header lines, so its units and meanings
            // also go through codeGrec.
            texte += enteteCSV(noms, separateur, true) + enteteCSV(unites, separateur, true) +
                     enteteCSV(significations, separateur, true);
            break;
        case FenetreCSV::dso1000:
            if (dataOnly) break;
            texte += enteteCSV(noms, separateur, false) + enteteCSV(unites, separateur, false);
            break;
        case FenetreCSV::infiniiVision:
            if (dataOnly) break;
            texte +=
                enteteCSV({QStringLiteral("Acquisition par ") + identification}, separateur, false);
            texte += enteteCSV(noms, separateur, false) + enteteCSV(unites, separateur, false) +
                     enteteCSV(significations, separateur, false);
            break;
        // The Bode files name the phase with the partner's byte for φ.
        case FenetreCSV::bodeGBF:
            texte += titre("Agilent DSOx2000");
            // Names go through codeGrec so the phase column's φ comes out as the partner's byte;
            // units use the ordinary code page.
            texte += enteteCSV(noms, separateur, true) + enteteCSV(unites, separateur, false);
            break;
        case FenetreCSV::bodeIntegre:
            texte += titre("Keysight 1xO2G");
            texte += enteteCSV(noms, separateur, true) + enteteCSV(unites, separateur, false);
            break;
        case FenetreCSV::multimetre:
            texte += titre("Agilent DSOx000");
            texte += enteteCSV(noms, separateur, false) + enteteCSV(unites, separateur, false) +
                     enteteCSV(significations, separateur, false);
            break;
    }
    // Every window ends with the same value rows, after its header lines or after none.
    return texte + lignesCSV(colonnes, separateur, decimal);
}
