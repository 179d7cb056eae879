/*
 * Turns the oscilloscope driver's records into export tables: columns for the file writers, and
 * two-channel pages for the stored-curve document. Every sample range goes through bornes before
 * any read. An empty record is passed on as fin = -1, so the read loops run zero times.
 * envoieCourbesStockees gathers the current page and a page for each non-null stored copy, then
 * hands them to the writer that takes a folder and two channel names.
 */
#include "export/records_export.h"

#include "drivers/agilent.h"
#include "drivers/data_agilent.h"
#include "quantities/folders.h"

namespace {

// The sample arrays hold 65536 entries: a range read from a record never goes past them.
constexpr int kDernierEchantillon = 65535;

struct Bornes {
    int debut = 0;
    int fin = -1;
};

// Example: debut -5 and fin 70000 give 0..65535. fin -1 stays -1, and any debut above fin leaves
// the range empty.
Bornes bornes(int debut, int fin) {
    Bornes b;
    b.debut = qBound(0, debut, kDernierEchantillon);
    b.fin = qBound(-1, fin, kDernierEchantillon);
    return b;
}

template <typename Source>
PageCourbes page(const Source& source, int debut, int fin) {
    const Bornes b = bornes(debut, fin);
    PageCourbes p;
    for (int i = b.debut; i <= b.fin; ++i) {
        p.v1.push_back(source.GetValeur(1, i));
        p.v2.push_back(source.GetValeur(2, i));
    }
    return p;
}

}  // namespace

QList<ColonneExport> colonnesAcquisition(const TAgilent& agilent, const QList<int>& voies,
                                         int debut, int fin) {
    const Bornes b = bornes(debut, fin);
    QList<ColonneExport> colonnes;
    ColonneExport temps{agilent.voieT.Nom, agilent.voieT.nomUnite, agilent.voieT.Signif, {}, {}};
    // The time column covers the same clamped range as each channel column, so all columns have
    // the same length.
    for (int i = b.debut; i <= b.fin; ++i) temps.valeurs.push_back(agilent.GetValeurTemps(i));
    colonnes.append(temps);
    for (int v : voies) {
        // Each entry of voies indexes the driver's channel array directly.
        const TvoieOsc& voie = agilent.voies[v];
        ColonneExport c{voie.Nom, voie.nomUnite, voie.Signif, {}, {}};
        for (int i = b.debut; i <= b.fin; ++i) c.valeurs.push_back(agilent.GetValeur(v, i));
        colonnes.append(c);
    }
    return colonnes;
}

PageCourbes pageCourante(const TAgilent& agilent) {
    // With no points, fin becomes -1 and the page is empty whatever debut holds.
    return page(agilent, agilent.debut, agilent.NbrePoints > 0 ? int(agilent.fin) : -1);
}

PageCourbes pageStockee(const TDataAgilent& copie) {
    return page(copie, copie.debut, copie.NbrePoints > 0 ? int(copie.fin) : -1);
}

bool envoieCourbesStockees(const TAgilent& agilent, const QList<const TDataAgilent*>& copies) {
    QList<PageCourbes> pages;
    for (const TDataAgilent* copie : copies)
        if (copie != nullptr) pages.append(pageStockee(*copie));
    return envoieCourbesStockees(dossierDonnees(), agilent.voies[1].Nom, agilent.voies[2].Nom,
                                 pageCourante(agilent), pages);
}
