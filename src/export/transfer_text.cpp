/*
 * Builds the tab-separated 8-bit lines of the transfer text. construitTexteTransfert writes the
 * optional source and title, the comment, three header rows (names, units, meanings), one row per
 * kept sample, an optional uncertainty block, an optional constant block and finally the graph
 * lines. texteTransfertOscillo fills a DonneesTransfert with each oscilloscope window's
 * conventions and, for a new document only, takes its graph block from grapheOscillo.
 */
#include "export/transfer_text.h"

#include <cmath>

#include "quantities/number_format.h"
#include "quantities/number_parse.h"

namespace {

QByteArray nombre(double x) {
    return formatValeurFichier(x).toLatin1();
}

// The member pointer picks which text field is joined: &ColonneExport::unite gives the units row,
// one tab between columns.
QByteArray jointes(const QList<ColonneExport>& colonnes, QString ColonneExport::*champ, bool grec) {
    QByteArray ligne;
    for (qsizetype c = 0; c < colonnes.size(); ++c) {
        if (c > 0) ligne += '\t';
        ligne += texte8bits(colonnes[c].*champ, grec);
    }
    return ligne;
}

// Starts at column 1: a missing value in the first (time) column never makes a row incomplete.
bool complete(const QList<ColonneExport>& colonnes, std::size_t i) {
    for (qsizetype c = 1; c < colonnes.size(); ++c)
        if (std::isnan(colonnes[c].valeur(i))) return false;
    return true;
}

}  // namespace

QList<QByteArray> construitTexteTransfert(const DonneesTransfert& d) {
    QList<QByteArray> lignes;
    if (d.source) lignes.append(texte8bits(*d.source, false));
    if (d.titre) lignes.append(texte8bits(*d.titre, false));
    lignes.append(texte8bits(d.commentaire, d.commentaireGrec));
    lignes.append(jointes(d.colonnes, &ColonneExport::nom, d.entetesGrec));
    lignes.append(jointes(d.colonnes, &ColonneExport::unite, d.entetesGrec));
    lignes.append(jointes(d.colonnes, &ColonneExport::signification, d.entetesGrec));

    const std::size_t n = nombreLignes(d.colonnes);
    std::vector<std::size_t> gardees;
    // The kept indexes are worked out once, so the data rows and the uncertainty rows cover the
    // same samples and the count written in the INCERT header matches.
    for (std::size_t i = 0; i < n; ++i)
        if (!d.sauteLignesIncompletes || complete(d.colonnes, i)) gardees.push_back(i);
    for (std::size_t i : gardees) {
        QByteArray ligne;
        for (qsizetype c = 0; c < d.colonnes.size(); ++c) {
            if (c > 0) ligne += '\t';
            ligne += nombre(d.colonnes[c].valeur(i));
        }
        lignes.append(ligne);
    }
    if (d.incertitudes) {
        // Example: three kept rows give the line "&3 INCERT".
        lignes.append('&' + QByteArray::number(qsizetype(gardees.size())) + " INCERT");
        for (std::size_t i : gardees) {
            QByteArray ligne;
            for (qsizetype c = 0; c < d.colonnes.size(); ++c) {
                if (c > 0) ligne += '\t';
                ligne += nombre(d.colonnes[c].incertitude(i));
            }
            lignes.append(ligne);
        }
    }
    // The constant block needs a name and a typed value that parses as a number; an empty line
    // separates it from the table.
    if (d.avecConstante && !d.constante.nom.isEmpty() &&
        !std::isnan(lireNombreSaisi(d.constante.valeur))) {
        lignes.append(QByteArray());
        lignes.append(texte8bits(d.constante.nom, d.constanteGrec));
        lignes.append(texte8bits(d.constante.unite, d.constanteGrec));
        lignes.append(texte8bits(d.constante.valeur, false));
    }
    // An empty graph block adds no line.
    lignes.append(d.graphe);
    return lignes;
}

QList<QByteArray> grapheOscillo(int k, bool xy, const QByteArray& nomX, const QByteArray& nomY) {
    static constexpr int kCouleurs[] = {65535, 65280};
    QList<QByteArray> lignes;
    if (xy) lignes << "&1 NOMX" << nomX << "&1 NOMY" << nomY;
    // Clamped to 0..2 because kCouleurs has two entries; k = 3 would read past it.
    k = qBound(0, k, 2);
    lignes.append('&' + QByteArray::number(k) + " COULEUR");
    for (int i = 0; i < k; ++i) lignes.append(QByteArray::number(kCouleurs[i]));
    lignes.append('&' + QByteArray::number(k) + " LIGNE");
    for (int i = 0; i < k; ++i) lignes.append("2");
    return lignes;
}

QList<QByteArray> texteTransfertOscillo(FamilleFenetre famille, Tenvoi ordre,
                                        const EntreeOscillo& e) {
    const bool nouveau = ordre == eLoad;
    const bool dso3000 = famille == FamilleFenetre::dso3000;
    DonneesTransfert d;
    const QString titre = QStringLiteral("Acquisition par ") + e.identification;
    // DSO3000: a new page carries neither source nor title; a new document carries both.
    if (dso3000) {
        if (nouveau) {
            d.source = e.source;
            d.titre = titre;
        }
    } else {
        // The other windows always send the source. When adding a page the title is set but empty,
        // so its line is still written, blank.
        d.source = e.source;
        d.titre = nouveau ? titre : QString();
    }
    // The DSO3000 window sends its texts as they stand; the others in the partner's convention.
    const bool grec = !dso3000;
    d.commentaire = e.commentaire;
    d.commentaireGrec = grec;
    d.entetesGrec = grec;
    d.colonnes.append(e.temps);
    d.colonnes.append(e.voiesActives);
    d.constante = e.constante;
    // The constant goes through the Greek conversion for every family.
    d.constanteGrec = true;
    // Only the InfiniiVision window drops rows that miss a channel value.
    d.sauteLignesIncompletes = famille == FamilleFenetre::infiniiVision;
    if (nouveau) {
        // Example: choice 1 makes an XY graph on the DSO1000 and InfiniiVision windows but not on
        // the DSO3000, which needs 2 or more.
        const bool xy = dso3000 ? e.choixEnregistrement >= 2 : e.choixEnregistrement > 0;
        d.graphe = grapheOscillo(static_cast<int>(e.voiesActives.size()), xy,
                                 texte8bits(e.nomVoie1, grec), texte8bits(e.nomVoie2, grec));
    }
    return construitTexteTransfert(d);
}
