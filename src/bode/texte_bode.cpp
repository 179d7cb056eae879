/*
 * Turns a Bode window's data into its two outputs: the Tracella transfer lines and the CSV bytes.
 * Both list frequency, then gain, then the phase when present. The transfer also adds zero-filled
 * uncertainties and a graph block, then hands everything to construitTexteTransfert.
 */
#include "bode/texte_bode.h"

QList<QByteArray> texteTransfertBode(Tenvoi ordre, const DonneesBode& e) {
    DonneesTransfert d;
    // Only a new document (eLoad) carries the source and title lines; an added page carries the
    // data alone.
    if (ordre == eLoad) {
        d.source = e.source;
        d.titre = e.titre;
    }
    d.commentaire = e.commentaire;
    d.commentaireGrec = true;
    d.entetesGrec = true;
    d.colonnes.append(e.frequence);
    if (e.phase) d.colonnes.append(*e.phase);
    d.colonnes.append(e.gain);
    // Every column carries its uncertainties; the frequency's are zeros.
    for (ColonneExport& c : d.colonnes) c.incertitudes.resize(c.valeurs.size(), 0.0);
    d.incertitudes = true;
    d.constante = e.constante;
    d.constanteGrec = true;

    // The graph block names k columns but only k - 1 curves: the gain and, when recorded, the
    // phase, each against the frequency.
    const bool avecPhase = e.phase.has_value();
    // With the phase, the block reads "&3 NOMX", the frequency name three times, "&3 NOMY", the
    // gain name and the phase name, then two colours and three line flags of "1".
    const QByteArray k = QByteArray::number(avecPhase ? 3 : 2);
    const int n = avecPhase ? 3 : 2;
    QList<QByteArray>& g = d.graphe;
    g.append('&' + k + " NOMX");
    for (int i = 0; i < n; ++i) g.append(texte8bits(e.frequence.nom, true));
    g.append('&' + k + " NOMY");
    g.append(texte8bits(e.gain.nom, true));
    if (avecPhase) g.append(texte8bits(e.phase->nom, true));
    g.append('&' + k + " COULEUR");
    g.append(QByteArray::number(e.couleurGain));
    if (avecPhase) g.append(QByteArray::number(e.couleurPhase));
    g.append('&' + k + " LIGNE");
    for (int i = 0; i < n; ++i) g.append("1");
    return construitTexteTransfert(d);
}

QByteArray fichierCSVBode(FenetreCSV fenetre, const DonneesBode& e, const QString& uniteGain,
                          char separateur, QChar decimal) {
    QList<ColonneExport> colonnes;
    // The CSV uses fixed names and units for frequency and phase, whatever names the window's
    // columns carry.
    ColonneExport f = e.frequence;
    f.nom = QStringLiteral("f");
    f.unite = QStringLiteral("Hz");
    colonnes.append(f);
    ColonneExport g = e.gain;
    g.nom = QStringLiteral("G");
    g.unite = uniteGain;
    colonnes.append(g);
    if (e.phase) {
        ColonneExport p = *e.phase;
        p.nom = QStringLiteral("φ");
        p.unite = QStringLiteral("°");
        colonnes.append(p);
    }
    return fichierCSV(fenetre, colonnes, QString(), separateur, decimal, false);
}
