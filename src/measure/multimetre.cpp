/*
 * Turns measurement cycles of the oscilloscope into the quantities of GrapheMult, and into an
 * AffichageMesure that tells the window what to show. CycleMesure resets the display and hands a
 * request to TCycleMesure. It applies each quantity's reading once, whether it comes at a yield of
 * the cycle or in the final result. termine then either reports the failure, or sets the
 * uncertainties and widens the ranges; only in that last case may enregistre record a point. A
 * record asked for while a cycle runs waits for the cycle to end. Recorded points become export
 * columns for the transfer text and the CSV file.
 */
#include "measure/multimetre.h"

#include <cmath>

#include "drivers/agilent.h"
#include "drivers/mesures_partagees.h"
#include "export/csv_file.h"
#include "export/transfer_text.h"
#include "quantities/ladder.h"

namespace {

// The top of a channel quantity's range once a reading passes it: the next whole multiple of
// its leading power of ten (3.7 gives 4, 0.042 gives 0.05, 12 gives 20).
double maxiAuDessus(double v) {
    // The sign is dropped, so the result is a magnitude. A reading already on a whole multiple
    // still goes one step up: for 4, p = 1 and floor(4) + 1 = 5.
    const double a = std::abs(v);
    const double p = std::pow(10.0, std::floor(std::log10(a)));
    return (std::floor(a / p) + 1) * p;
}

}  // namespace

// The cycle driver talks to the same instrument as the multimeter.
TMultimetre::TMultimetre(TAgilent& agilent) : a_(agilent), cycle_(agilent) {
    InitVoies();
}

void TMultimetre::InitVoies() {
    // Every default is copied first, then three settings are forced: quantity 4 off, and the
    // frequency read on channel 1 and drawn on a log axis.
    for (std::size_t i = 0; i < 5; ++i) GrapheMult.voies[i].Assign(voiesMultDefaut[i]);
    GrapheMult.voies[4].active = false;
    GrapheMult.voies[0].AxeLog = true;
    GrapheMult.voies[0].NumVoie = 1;
}

QString TMultimetre::titreGroupe(int q) const {
    const Tvoie& v = GrapheMult.voies[std::size_t(q)];
    // Positive chooses the " +" mark of a one-sided range over " ±"; the quantity formats the top
    // of its own range.
    return QStringLiteral("CH%1 ").arg(v.NumVoie) + v.Signif +
           (v.Positive ? QStringLiteral(" +") : QStringLiteral(" ±")) + v.StrValeur(v.maxi);
}

QString TMultimetre::legendeVoie(int q) const {
    return ' ' + GrapheMult.voies[std::size_t(q)].Nom + ' ';
}

void TMultimetre::appliqueLecture(const LectureCycle& l, int q, bool continuCycle) {
    Tvoie& v = GrapheMult.voies[std::size_t(q)];
    AffichageMesure& a = affichage_;
    const double x = l.valeur[std::size_t(q)];
    // oldValeur keeps the last good value: a NaN current value is never copied over it.
    if (!std::isnan(v.valeurCourante)) v.oldValeur = v.valeurCourante;
    a.bulle[std::size_t(q)].clear();
    v.valeurCourante = x;
    v.erreurLecture = std::isnan(x);
    // q == 0 starts the cycle's global error afresh; every other quantity can only set it, never
    // clear it.
    GrapheMult.ErreurLectureGlb =
        q == 0 ? v.erreurLecture : GrapheMult.ErreurLectureGlb || v.erreurLecture;
    if (v.erreurLecture) {
        // A failed reading shows "=?" but puts the previous good value back, so the quantity still
        // holds a number.
        v.valeurCourante = v.oldValeur;
        a.legende[std::size_t(q)] = ' ' + v.Nom + QStringLiteral("=? ");
    } else {
        a.legende[std::size_t(q)] = ' ' + v.Nom + '=' + v.StrValeur(x) + ' ';
        // Outside continuous mode oldValeur becomes this reading; in continuous mode it keeps the
        // value of the cycle before, copied above.
        if (!continuCycle) v.oldValeur = x;
    }

    Tvoie& f = GrapheMult.voies[0];
    switch (l.echec[std::size_t(q)]) {
        case EchecLecture::frequence:
            a.texteErreur = textesMultimetre::kPasAssezDePeriodes;
            a.erreurVisible = true;
            break;
        case EchecLecture::deuxPeriodes:
            // Fewer than two periods marks the frequency as misread, except when the failing
            // reading is the phase, which leaves the frequency alone.
            if (q != 3) f.erreurLecture = true;
            a.deuxPeriodes = true;
            a.bulle[std::size_t(q)] = textesMultimetre::kMoinsDeDeuxPeriodes;
            break;
        case EchecLecture::saturee:
            a.bulle[std::size_t(q)] = textesMultimetre::saturee(v.NumVoie);
            break;
        case EchecLecture::aucun:
            break;
    }
    // The frequency range follows the reading at once, through arrondi125Sup and arrondi125Inf, so
    // the Freq. min and max fields and the graph change during the cycle.
    if (q == 0 && !v.erreurLecture) {
        if (l.tropDePeriodes()) {
            a.texteErreur = textesMultimetre::kTropDePeriodes;
            a.erreurVisible = true;
        }
        if (x > v.maxi) {
            v.maxi = arrondi125Sup(x);
            a.plageFrequence = a.redessine = true;
        }
        if (x < v.mini) {
            v.mini = arrondi125Inf(x);
            a.plageFrequence = a.redessine = true;
        }
    }
}

AffichageMesure TMultimetre::CycleMesure() {
    // Each cycle starts from an empty display; when the instrument is not open, that empty display
    // is returned and nothing else changes.
    affichage_ = AffichageMesure{};
    if (!a_.getOpen()) return affichage_;
    // continu is read once, so toggling it while the cycle yields does not change how this cycle's
    // readings are applied.
    const bool continuCycle = continu;
    GrapheMult.voies[3].active = phaseActive;
    for (int q = 0; q < 4; ++q) {
        GrapheMult.voies[std::size_t(q)].erreurLecture = false;
        affichage_.legende[std::size_t(q)] = legendeVoie(q);
    }
    // Preset text: it shows only if a later step sets erreurVisible.
    affichage_.texteErreur = textesMultimetre::kDonneesIncorrectes;
    // appliquee_ lets each quantity be applied only once, although a reading may be reported at
    // several yields and again in the final result.
    appliquee_.fill(false);
    // Until termine succeeds no point can be recorded, and while enCours_ is set enregistre
    // defers.
    pointValable_ = false;
    enCours_ = true;

    DemandeCycle d;
    // Only quantities 0 to 2 are requested by command; the phase is asked for by the flag alone.
    for (int q = 0; q < 3; ++q) {
        const Tvoie& v = GrapheMult.voies[std::size_t(q)];
        d.grandeurs[std::size_t(q)] = {v.Command, v.NumVoie, v.nomUnite};
    }
    d.phaseActive = phaseActive;

    // Readings are shown as they come, each at the yield that follows it.
    auto appliqueNouvelles = [&](const LectureCycle& l) {
        if (!std::isnan(l.baseDeTemps)) baseDeTemps = l.baseDeTemps;
        // When the cycle reports them (NaN otherwise), channels 1 and 2 take an eighth of the full
        // scale, and the offset, as their settings.
        for (int n = 1; n <= 2; ++n)
            if (!std::isnan(l.fullScale[std::size_t(n)]))
                GrapheMult.voies[std::size_t(n)].setReglagesVoie(l.fullScale[std::size_t(n)] / 8,
                                                                 l.offset[std::size_t(n)]);
        for (int q = 0; q < 4; ++q) {
            if (l.lue[std::size_t(q)] && !appliquee_[std::size_t(q)]) {
                appliquee_[std::size_t(q)] = true;
                appliqueLecture(l, q, continuCycle);
            }
        }
    };
    cycle_.pendantCycle = [&](const LectureCycle& l) {
        appliqueNouvelles(l);
        if (pendantCycle) pendantCycle(affichage_);
    };
    const LectureCycle l = cycle_.lit(d);
    // The callback refers to locals of this function, so it is removed as soon as lit returns.
    cycle_.pendantCycle = nullptr;
    // Applies whatever the last yield had not yet shown.
    appliqueNouvelles(l);
    termine(l);
    enCours_ = false;
    // A record pressed for during the cycle happens now, with this cycle's values, or not at all
    // if termine refused them.
    if (enregistrementDemande_) {
        enregistrementDemande_ = false;
        enregistre();
    }
    return affichage_;
}

void TMultimetre::termine(const LectureCycle& l) {
    AffichageMesure& a = affichage_;
    // Checked in order: silent instrument, stopped cycle, failed reading, and only then the good
    // cycle, the one path that sets pointValable_.
    if (l.muet) {
        a.texteErreur = textesMultimetre::kMuet;
        a.erreurVisible = true;
        a.erreurAcq = true;
        return;
    }
    if (l.arrete) {
        // A stopped cycle records nothing; its error shows only if one of its readings had failed.
        a.erreurVisible = GrapheMult.ErreurLectureGlb;
        return;
    }
    if (GrapheMult.ErreurLectureGlb) {
        a.erreurAcq = true;
        a.erreurVisible = true;
        // In continuous mode the graph is repainted even after a failure.
        if (continu) a.redessine = true;
        return;
    }
    // Every reading is good: the uncertainties, then the ranges.
    frequenceMesuree = GrapheMult.voies[0].valeurCourante;
    // The phase gets an uncertainty only when it is active.
    const int dernier = phaseActive ? 3 : 2;
    for (int q = 0; q <= dernier; ++q) {
        Tvoie& v = GrapheMult.voies[std::size_t(q)];
        // a_.infiniVision picks the other uncertainty computation.
        if (a_.infiniVision)
            v.SetIncertitudeDSOX();
        else
            v.SetIncertitude();
    }
    for (int q = 1; q <= 2; ++q) {
        Tvoie& v = GrapheMult.voies[std::size_t(q)];
        // A channel quantity beyond its range gets a new top from maxiAuDessus, and its caption is
        // rebuilt: 3.7 over a top of 2 gives 4.
        if (std::abs(v.valeurCourante) > v.maxi) {
            v.maxi = maxiAuDessus(v.valeurCourante);
            a.titres = a.redessine = true;
        }
    }
    Tvoie& f = GrapheMult.voies[0];
    // Compared on magnitude here, unlike the plain comparison in appliqueLecture.
    if (std::abs(f.valeurCourante) < f.mini) {
        f.mini = arrondi125Inf(f.valeurCourante);
        a.redessine = a.plageFrequence = true;
    }
    if (std::abs(f.valeurCourante) > f.maxi) {
        f.maxi = arrondi125Sup(f.valeurCourante);
        a.redessine = a.plageFrequence = true;
    }
    if (continu) a.redessine = true;
    a.erreurVisible = false;
    pointValable_ = true;
}

bool TMultimetre::enregistre() {
    // A point pressed for during a cycle takes the values of that cycle once it is complete,
    // never a mixture of the readings already in and those of the cycle before.
    if (enCours_) {
        enregistrementDemande_ = true;
        return false;
    }
    if (!pointValable_ || !GrapheMult.EnregistrePointCourant()) return false;
    // More than 3 points make the data worth saving.
    AcqASauver = GrapheMult.NbrePoints() > 3;
    return true;
}

void TMultimetre::defait() {
    // Does nothing when there are no points.
    if (GrapheMult.NbrePoints() > 0) GrapheMult.setNbrePoints(GrapheMult.NbrePoints() - 1);
}

void TMultimetre::raz() {
    GrapheMult.setNbrePoints(0);
    AcqASauver = false;
}

QList<ColonneExport> TMultimetre::colonnes() const {
    const int n = GrapheMult.NbrePoints();
    auto colonne = [n](const Tvoie& v, const QString& nom, const QString& unite,
                       const QString& signif) {
        ColonneExport c{nom, unite, signif, {}, {}};
        // Only the first n entries of each table are recorded points.
        c.valeurs.assign(v.valeur.begin(), v.valeur.begin() + n);
        c.incertitudes.assign(v.incertitude.begin(), v.incertitude.begin() + n);
        return c;
    };
    QList<ColonneExport> out;
    // The first column is the frequency whatever the first quantity measures.
    out.append(colonne(GrapheMult.voies[0], QStringLiteral("f"), QStringLiteral("Hz"),
                       QStringLiteral("fréquence")));
    // Quantity 4 is never exported, and an inactive quantity leaves no column.
    for (int q = 1; q <= 3; ++q) {
        const Tvoie& v = GrapheMult.voies[std::size_t(q)];
        if (v.active) out.append(colonne(v, v.Nom, v.nomUnite, v.Signif));
    }
    return out;
}

QList<QByteArray> TMultimetre::texteTransfert(Tenvoi ordre, const PageMultimetre& page,
                                              const QString& source) {
    // tri reorders the recorded points themselves, so the graph and later exports also take the
    // frequency order.
    GrapheMult.tri();
    DonneesTransfert d;
    // Only a new document gets a title and a source.
    if (ordre == eLoad) {
        d.source = source;
        d.titre = QStringLiteral("Diagramme de Bode avec Agilent DSO");
    }
    d.commentaire = page.commentaire;
    d.commentaireGrec = true;
    // The symbols go through Tracella's Greek convention: the code page has no φ or Ω, which
    // would reach Tracella as "?".
    d.entetesGrec = true;
    d.constanteGrec = true;
    d.colonnes = colonnes();
    d.incertitudes = true;
    // The constant goes with eLoad and eAdd only.
    d.avecConstante = ordre == eLoad || ordre == eAdd;
    d.constante = {page.nomConstante, page.uniteConstante, page.valeurConstante};
    return construitTexteTransfert(d);
}

QByteArray TMultimetre::fichier(QChar decimal) const {
    // Unlike the transfer text, the file does not sort: the points keep recording order unless a
    // transfer has already sorted them.
    return fichierCSV(FenetreCSV::multimetre, colonnes(), QString(), '\t', decimal, false);
}
