/*
 * Builds the two outputs of the InfiniiVision window from the driver interface: the line list
 * handed to Tracella and the CSV text. Both walk the same column order, the time axis and then
 * voiesActives(), so header columns and value fields line up. The transfer text keeps only the
 * samples echantillonsEnvoyes() selects, and among them only those with every active channel
 * present. The CSV writes the whole stretch. Header texts go through codeGrec for Tracella and
 * through a plain Latin-1 conversion for the CSV.
 */
#include "scope/export_dsox.h"

#include <cmath>

#include "quantities/number_format.h"
#include "quantities/number_parse.h"
#include "quantities/partner_text.h"
#include "scope/envoi_dsox.h"

namespace {

// Colours of the curves in Tracella (Windows colour values 0x00BBGGRR): yellow, then green.
constexpr int kCouleursTraces[2] = {65535, 65280};
// Tracella's line-style code for a plain line.
constexpr char kStyleLigne[] = "2";

// Texts that do not pass through the Greek convention: the ordinary 8-bit conversion.
QByteArray octets(const QString& texte) {
    return texte.toLatin1();
}

// Fields are separated, not terminated. Three fields give two separators and none at the end; an
// empty list gives an empty line.
QByteArray joint(const QList<QByteArray>& champs, char separateur) {
    QByteArray ligne;
    for (qsizetype k = 0; k < champs.size(); ++k) {
        if (k > 0) ligne += separateur;
        ligne += champs[k];
    }
    return ligne;
}

// The names, units or meanings of the time axis and the active channels.
template <typename Champ>
QList<QString> entetes(const OscilloDSOX& o, Champ champ) {
    // Time axis first, then the active channels in the order 1, 2, matching the value fields of
    // each data row.
    QList<QString> l{champ(o.voieT())};
    for (int v : voiesActives(o)) l.append(champ(o.voie(v)));
    return l;
}

}  // namespace

QList<int> voiesActives(const OscilloDSOX& oscillo) {
    QList<int> v;
    // Only channels 1 and 2 are looked at; with neither active the list is empty and rows carry
    // time alone.
    for (int c = 1; c <= 2; ++c)
        if (oscillo.voie(c).active) v.append(c);
    return v;
}

QList<QByteArray> texteTransfertDSOX(const OscilloDSOX& o, bool nouveauDocument, bool xy,
                                     int nombreChoisi, const ChampsPage& champs,
                                     const QString& source) {
    QList<QByteArray> lignes;
    lignes.append(octets(source));
    // A new page still gets this line, left empty, so every following line keeps its position.
    lignes.append(nouveauDocument ? octets(QStringLiteral("Acquisition par ") + o.identificateur())
                                  : QByteArray());
    lignes.append(codeGrec(champs.commentaire));
    auto grec = [](const QList<QString>& l) {
        QList<QByteArray> b;
        for (const QString& s : l) b.append(codeGrec(s));
        return b;
    };
    lignes.append(joint(grec(entetes(o, [](const auto& v) { return v.Nom; })), '\t'));
    lignes.append(joint(grec(entetes(o, [](const auto& v) { return v.nomUnite; })), '\t'));
    lignes.append(joint(grec(entetes(o, [](const auto& v) { return v.Signif; })), '\t'));

    const QList<int> actives = voiesActives(o);
    // fin is capped at the last stored sample so rows never go past the record.
    const int fin = std::min(o.fin(), o.NbrePoints() - 1);
    // A visited sample where any active channel reads NaN gives no row, so fewer than nombreChoisi
    // rows may be sent.
    const auto rangs = envoi_dsox::echantillonsEnvoyes(o.debut(), fin, nombreChoisi, [&](int i) {
        for (int v : actives)
            if (std::isnan(o.GetValeur(v, i))) return false;
        return true;
    });
    for (int i : rangs) {
        QList<QByteArray> champsLigne{formatValeurFichier(o.GetValeurTemps(i)).toLatin1()};
        for (int v : actives) champsLigne.append(formatValeurFichier(o.GetValeur(v, i)).toLatin1());
        lignes.append(joint(champsLigne, '\t'));
    }

    // The constant block, after an empty separator line, goes only with a symbol and a value that
    // reads as a number; the value is sent as typed, not reformatted.
    if (!champs.nomConst.isEmpty() && !std::isnan(lireNombreSaisi(champs.valeurConst))) {
        lignes.append(QByteArray());
        lignes.append(codeGrec(champs.nomConst));
        lignes.append(codeGrec(champs.uniteConst));
        lignes.append(octets(champs.valeurConst));
    }

    if (nouveauDocument) {
        if (xy) {
            lignes.append("&1 NOMX");
            lignes.append(codeGrec(o.voie(1).Nom));
            lignes.append("&1 NOMY");
            lignes.append(codeGrec(o.voie(2).Nom));
        }
        // k is the number of active channels (0 to 2), and colours are taken in that order. With
        // channel 2 alone active, it gets the first colour, yellow.
        const int k = static_cast<int>(actives.size());
        lignes.append("&" + QByteArray::number(k) + " COULEUR");
        for (int c = 0; c < k; ++c) lignes.append(QByteArray::number(kCouleursTraces[c]));
        lignes.append("&" + QByteArray::number(k) + " LIGNE");
        for (int c = 0; c < k; ++c) lignes.append(kStyleLigne);
    }
    return lignes;
}

QByteArray csvDSOX(const OscilloDSOX& o, char separateur, QChar decimal, bool dataOnly) {
    QByteArray csv;
    auto ligne = [&](const QList<QByteArray>& champs) {
        csv += joint(champs, separateur);
        csv += '\n';
    };
    auto texte = [](const QList<QString>& l) {
        QList<QByteArray> b;
        for (const QString& s : l) b.append(octets(s));
        return b;
    };
    if (!dataOnly) {
        ligne({octets(QStringLiteral("Acquisition par ") + o.identificateur())});
        ligne(texte(entetes(o, [](const auto& v) { return v.Nom; })));
        ligne(texte(entetes(o, [](const auto& v) { return v.nomUnite; })));
        ligne(texte(entetes(o, [](const auto& v) { return v.Signif; })));
    }
    const QList<int> actives = voiesActives(o);
    const int fin = std::min(o.fin(), o.NbrePoints() - 1);
    // Unlike the transfer text, nothing is thinned or skipped here; a negative debut starts at
    // sample 0.
    for (int i = std::max(o.debut(), 0); i <= fin; ++i) {
        QList<QByteArray> champs{octets(formatGeneral(o.GetValeurTemps(i), 15, decimal))};
        for (int v : actives) champs.append(octets(formatGeneral(o.GetValeur(v, i), 15, decimal)));
        ligne(champs);
    }
    return csv;
}
