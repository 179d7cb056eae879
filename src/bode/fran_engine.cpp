#include "bode/fran_engine.h"

#include <algorithm>
#include <cmath>

#include "drivers/agilent.h"
#include "platform/clock.h"
#include "quantities/number_format.h"
#include "quantities/number_parse.h"

namespace {

// The error queue holds a few tens of entries at most.
constexpr int kErreursMax = 32;

// The code at the head of an error queue entry ("-222,\"Data out of range\"", "+0,...").
// An unreadable or missing answer counts as "no error": the queue is not read further.
int codeErreur(const QByteArray& reponse) {
    const qsizetype virgule = reponse.indexOf(',');
    const double code = lireNombreAppareil(reponse.left(virgule < 0 ? reponse.size() : virgule));
    return std::isfinite(code) ? static_cast<int>(code) : 0;
}

}  // namespace

TAnalyseIntegree::TAnalyseIntegree(TAgilent& agilent) : agilent_(agilent) {}

void TAnalyseIntegree::change(EtatAnalyse etat) {
    etat_ = etat;
    if (surEtat) surEtat(etat);
}

QList<QByteArray> TAnalyseIntegree::commandes(const ReglagesAnalyse& r) {
    // The guide's short form of ENABle is ENAB ("ENA" is refused with -113). The point count
    // is always sent: left to the scope, it may be up to 1000, more than the tables hold.
    const int points = std::clamp(r.points, 10, kMaxPoints);
    return {":FRAN:ENAB 1",
            ":FRAN:FREQ:STAR " + r.frequenceMini.toLatin1(),
            ":FRAN:FREQ:STOP " + r.frequenceMaxi.toLatin1(),
            ":FRAN:SWE:POIN " + QByteArray::number(points),
            ":FRAN:SOUR:INP CHAN1",
            ":FRAN:SOUR:OUTP CHAN2",
            QByteArray(":FRAN:WGEN:LOAD ") + (r.charge50 ? "FIFT" : "ONEM"),
            ":FRAN:WGEN:VOLT " + formatValeurSCPI(r.vpp)};
}

qint64 TAnalyseIntegree::dureeMaxMs(const ReglagesAnalyse& r) {
    // Generous against the real scope: per point a second to settle and range, plus twenty
    // periods; a minute on top for the start and the drawing.
    double mini = frequenceTexte(r.frequenceMini), maxi = frequenceTexte(r.frequenceMaxi);
    if (!(mini > 0)) mini = 20;
    if (!(maxi > 0)) maxi = mini;
    const int n = std::clamp(r.points, 10, kMaxPoints);
    double total = 60000;
    for (int i = 0; i < n; ++i) {
        const double f = mini * std::pow(maxi / mini, double(i) / double(n - 1));
        total += 1000 + 20000 / f;
    }
    return static_cast<qint64>(total);
}

QStringList TAnalyseIntegree::erreursEnAttente() {
    QStringList erreurs;
    for (int i = 0; i < kErreursMax && !muet_; ++i) {
        const QByteArray reponse = agilent_.getString(":SYST:ERR?").trimmed();
        // A scope that does not answer would make every further question wait its time-out.
        if (reponse.isEmpty()) muet_ = true;
        if (reponse.isEmpty() || codeErreur(reponse) == 0) break;
        erreurs << QString::fromLatin1(reponse);
    }
    return erreurs;
}

bool TAnalyseIntegree::envoie(const QByteArray& commande) {
    if (arret_) return false;
    if (!agilent_.writeString(commande)) return false;
    // Each setting is checked at once, so that a refusal names its command.
    for (const QString& e : erreursEnAttente())
        refus_ << QString::fromLatin1(commande) + QStringLiteral(" (") + e + QStringLiteral(")");
    return true;
}

bool TAnalyseIntegree::demarre(const ReglagesAnalyse& reglages) {
    refus_.clear();
    message_.clear();
    arret_ = false;
    muet_ = false;
    if (etat_ == EtatAnalyse::enCours) {
        message_ = QStringLiteral("Une analyse est déjà en cours");
        return false;
    }
    if (!agilent_.getOpen()) {
        message_ = QStringLiteral("L'oscilloscope n'est pas connecté");
        change(EtatAnalyse::echec);
        return false;
    }
    // A fresh status: no completion bit or error left from earlier exchanges.
    agilent_.writeString("*CLS");
    for (const QByteArray& c : commandes(reglages)) {
        if (!envoie(c)) break;
    }
    if (!arret_ && !muet_ && agilent_.writeString(":FRAN:RUN") && agilent_.writeString("*OPC")) {
        finMaxMs_ = platform::nowMs() + dureeMaxMs(reglages);
        if (!refus_.isEmpty())
            message_ =
                QStringLiteral("L'oscilloscope a refusé : ") + refus_.join(QStringLiteral("; "));
        change(EtatAnalyse::enCours);
        return true;
    }
    if (arret_) {
        message_ = QStringLiteral("Analyse arrêtée avant son départ");
        change(EtatAnalyse::arretee);
    } else {
        message_ = QStringLiteral("L'oscilloscope ne répond pas : l'analyse n'a pas démarré");
        change(EtatAnalyse::echec);
    }
    return false;
}

EtatAnalyse TAnalyseIntegree::pas() {
    if (etat_ != EtatAnalyse::enCours) return etat_;
    if (arret_) {
        message_ =
            QStringLiteral("Attente de l'analyse arrêtée : l'oscilloscope peut la poursuivre");
        change(EtatAnalyse::arretee);
        return etat_;
    }
    const double esr = lireNombreAppareil(agilent_.getString("*ESR?").trimmed());
    if (std::isfinite(esr) && (static_cast<long long>(esr) & 1) != 0) {
        message_.clear();
        const QStringList erreurs = erreursEnAttente();
        if (!erreurs.isEmpty())
            message_ = QStringLiteral("Erreurs signalées par l'oscilloscope : ") +
                       erreurs.join(QStringLiteral("; "));
        change(EtatAnalyse::terminee);
    } else if (platform::nowMs() >= finMaxMs_) {
        message_ = QStringLiteral(
            "L'oscilloscope n'a pas signalé la fin de l'analyse dans le temps prévu");
        change(EtatAnalyse::echec);
    }
    return etat_;
}

EtatAnalyse TAnalyseIntegree::attendFin() {
    while (etat_ == EtatAnalyse::enCours) {
        // A stop pressed during the pause ends the wait without another exchange.
        if (!arret_) platform::pauseResponsive(kSondageMs);
        pas();
    }
    return etat_;
}

void TAnalyseIntegree::arrete() {
    arret_ = true;
}

LectureAnalyse TAnalyseIntegree::lit() {
    LectureAnalyse l;
    l.partielle = etat_ == EtatAnalyse::enCours;
    agilent_.litTableFreqAnalysis();
    const int n = std::max(0, static_cast<int>(agilent_.NbrePoints));
    l.recus = n;
    QStringList notes;
    if (!agilent_.messageLecture.isEmpty()) notes << agilent_.messageLecture;
    const int gardes = std::min(n, kMaxPoints);
    for (int i = 0; i < gardes; ++i) {
        // Row k of the kept points is row round(k (n - 1) / (gardes - 1)) of the table: evenly
        // over the sweep, first and last included.
        const std::size_t r = gardes < n ? static_cast<std::size_t>(std::llround(
                                               double(i) * double(n - 1) / double(gardes - 1)))
                                         : static_cast<std::size_t>(i);
        l.points.push_back({agilent_.voiesF[0]->valeur[r], agilent_.voiesF[1]->valeur[r],
                            agilent_.voiesF[2]->valeur[r], agilent_.voiesF[3]->valeur[r]});
    }
    if (n == 0)
        notes << QStringLiteral("L'oscilloscope n'a rendu aucun point d'analyse");
    else if (l.partielle)
        notes << QStringLiteral("Analyse en cours : %1 points lus").arg(n);
    if (n > gardes)
        notes << QStringLiteral(
                     "L'analyse a rendu %1 points : %2 points répartis sur toute la "
                     "plage sont gardés")
                     .arg(n)
                     .arg(gardes);
    l.message = notes.join(QStringLiteral("; "));
    return l;
}

double frequenceTexte(const QString& texte) {
    const QString t = texte.trimmed();
    qsizetype fin = 0;
    while (fin < t.size() && (t[fin].isDigit() || t[fin] == QLatin1Char('.') ||
                              t[fin] == QLatin1Char('-') || t[fin] == QLatin1Char('+')))
        ++fin;
    const double valeur = lireNombreAppareil(t.left(fin));
    if (!std::isfinite(valeur)) return std::nan("");
    const QString unite = t.mid(fin).trimmed().toUpper();
    if (unite.startsWith(QLatin1Char('K'))) return valeur * 1e3;
    if (unite.startsWith(QLatin1String("MHZ"))) return valeur * 1e6;
    return valeur;
}

namespace {

template <typename Champ>
AxeAnalyse enclos(const std::vector<PointAnalyse>& points, Champ champ, double depart, double pas,
                  double marge) {
    double mini = depart, maxi = -depart;
    for (const PointAnalyse& p : points) {
        mini = std::min(mini, p.*champ);
        maxi = std::max(maxi, p.*champ);
    }
    return {std::floor(mini / pas) * pas - marge, std::ceil(maxi / pas) * pas + marge};
}

}  // namespace

AxeAnalyse axeGain(const std::vector<PointAnalyse>& points) {
    if (points.empty()) return {-20, 20};
    return enclos(points, &PointAnalyse::gain, 40, 20, 0);
}

AxeAnalyse axePhase(const std::vector<PointAnalyse>& points) {
    if (points.empty()) return {-180, 180};
    return enclos(points, &PointAnalyse::phase, 90, 90, 10);
}

AxeAnalyse axeFrequence(const std::vector<PointAnalyse>& points) {
    if (points.empty()) return {100, 1000};
    double premiere = points.front().frequence, derniere = points.back().frequence;
    if (premiere > derniere) std::swap(premiere, derniere);
    if (!(derniere > premiere)) return {premiere / std::sqrt(10.0), premiere * std::sqrt(10.0)};
    return {premiere, derniere};
}
