#include "bode/balayage_bode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bode/generateur_bode.h"
#include "drivers/agilent.h"
#include "drivers/mesures_partagees.h"
#include "platform/clock.h"
#include "quantities/ladder.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two scales the driver sent are the same step of the ladder.
bool memeEchelle(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

}  // namespace

TBalayageBode::TBalayageBode(TAgilent& agilent, GenerateurBode& generateur)
    : agilent_(agilent), generateur_(&generateur) {
    modeles_[0].CalculIncertitude = ciTensionEff;
    modeles_[1].CalculIncertitude = ciTensionEff;
    modeles_[2].CalculIncertitude = ciPhase;
}

void TBalayageBode::attend(qint64 ms) {
    const platform::Deadline fin(ms);
    while (!arret_ && !fin.expired())
        platform::pauseResponsive(std::min<qint64>(fin.remainingMs(), 20));
}

void TBalayageBode::reglageInitial() {
    arret_ = false;
    agilent_.stop = false;
    if (afficheInfo) afficheInfo(QStringLiteral(" Réglage de l'oscilloscope : patientez "));
    for (int ch = 1; ch <= 2 && !arret_; ++ch) {
        for (const char* c : {"OFFS 0", "COUP AC", "DISP ON", "PROB 1"})
            agilent_.ChanCommand(c, ch);
    }
    if (!arret_) {
        // Triggered on channel 1 (the generator's side), which is never small.
        agilent_.TrigCommand("COUP AC");
        agilent_.writeString(":TRIG:MODE EDGE");
        agilent_.TrigCommand("LEV 0");
        agilent_.TrigCommand("SOUR CHAN1");
        agilent_.writeString(":TRIG:SWE NORM");
    }
    frequenceCourante_ = reglages_.frequenceMini;
    generateur_->setFrequence(frequenceCourante_);
    generateur_->setVeff(reglages_.veff);
    reglages_.veff = generateur_->Veff();
    if (!arret_) generateur_->sinus(false);
    attend(100);
    if (!arret_) agilent_.setTimeScale(frequenceCourante_);
    // Five periods and half a second for the circuit and the scope to settle.
    attend(std::llround(5000.0 / frequenceCourante_) + 500);
    if (!arret_) {
        calibre1_ = agilent_.setChanScaleEff(generateur_->Veff(), 1);
        calibre2_ = agilent_.setChanScaleEff(generateur_->Veff(), 2);
    }
    multFreq_ = 1.25;
    if (afficheInfo) afficheInfo(QStringLiteral(" Réglage du GBF : patientez "));
    if (!arret_) generateur_->sinus(true);
    if (afficheInfo) afficheInfo(QString());
}

bool TBalayageBode::balayageTermine() const {
    return !points_.empty() && (termine_ || points_.back().frequence >= reglages_.frequenceMaxi);
}

bool TBalayageBode::demarre() {
    arret_ = false;
    agilent_.stop = false;
    message_.clear();
    reglagesFaits_ = 0;
    if (points_.empty()) {
        reglageInitial();
        if (arret_) return false;
    } else {
        const double suivante = frequenceCourante_ * multFreq_;
        if (suivante > reglages_.frequenceMaxi) return false;
        frequenceCourante_ = suivante;
    }
    acqEnCours_ = true;
    return true;
}

void TBalayageBode::mesureUnique(double frequence) {
    arret_ = false;
    agilent_.stop = false;
    message_.clear();
    reglagesFaits_ = 0;
    acqEnCours_ = false;
    if (std::isfinite(frequence) && frequence > 0) frequenceCourante_ = frequence;
}

void TBalayageBode::arrete() {
    arret_ = true;
    agilent_.stop = true;
}

void TBalayageBode::defait() {
    arrete();
    acqEnCours_ = false;
    if (points_.empty()) return;
    termine_ = false;
    points_.pop_back();
    frequenceCourante_ = points_.empty() ? reglages_.frequenceMini : points_.back().frequence;
}

void TBalayageBode::efface() {
    arrete();
    acqEnCours_ = false;
    termine_ = false;
    points_.clear();
}

double TBalayageBode::changeNiveau(double veff) {
    generateur_->setVeff(veff);
    reglages_.veff = generateur_->Veff();
    calibre1_ = agilent_.setChanScaleEff(reglages_.veff, 1);
    return reglages_.veff;
}

void TBalayageBode::envoieNiveau(double veff) {
    generateur_->setVeff(veff);
    generateur_->sinus(false);
    reglages_.veff = generateur_->Veff();
    calibre1_ = agilent_.setChanScaleEff(reglages_.veff, 1);
}

// Once a sweep or a single measurement has ended, no step runs before the next start; the
// driver's flag is cleared so that other windows' waits are not cut short.
IssuePas TBalayageBode::finit(IssuePas issue) {
    if (issue == IssuePas::suite) return issue;
    acqEnCours_ = false;
    arret_ = true;
    agilent_.stop = false;
    return issue;
}

// Channel 2 unreadable (clipped, or no answer): a coarser scale, then a lower generator level.
// Channel 2 smaller than one division: a higher generator level while the generator has room,
// then a finer scale. Every change asks for the same frequency again; at the finest scale a
// small reading is kept as it is.
TBalayageBode::Reglage TBalayageBode::regleEchelles(double v1, double v2) {
    const double c = calibre2_;
    if (std::isnan(v2)) {
        if (c < kEchelleMax) {
            calibre2_ = agilent_.setChanScaleCalibre(c * 2.6, 2);
            return memeEchelle(calibre2_, c) ? Reglage::impossible : Reglage::refait;
        }
        if (reglages_.veff > kNiveauMin) {
            envoieNiveau(reglages_.veff / 2);
            return Reglage::refait;
        }
        return Reglage::impossible;
    }
    if (v2 >= c) return Reglage::aucun;
    // Twice the level channel 1 reads, when that is a real increase the generator can give.
    const double plusHaut = std::min(2 * v1, generateur_->VeffMax());
    if (c < 1 && v1 < generateur_->VeffMax() / 2 && plusHaut > reglages_.veff * 1.01) {
        envoieNiveau(plusHaut);
        return Reglage::refait;
    }
    if (c > kEchelleMin) {
        calibre2_ = agilent_.setChanScaleCalibre(c / 2.6, 2);
        if (!memeEchelle(calibre2_, c)) return Reglage::refait;
    }
    return Reglage::aucun;
}

// Each reading's uncertainty with the model of the scope's family, from this sweep's own
// settings: the channel's scale, the time base this step set and the generator's frequency.
// The spread of repeated readings is not folded in (one reading per point), whatever the CSV
// options say for the multimeter; the values shared with the multimeter are put back.
void TBalayageBode::calculeIncertitudes(PointBode& p) {
    const double baseAvant = baseDeTemps;
    const double frequenceAvant = frequenceMesuree;
    baseDeTemps = calibreTemps(p.frequence);
    frequenceMesuree = p.frequence;
    modeles_[0].setReglagesVoie(calibre1_, 0);
    modeles_[1].setReglagesVoie(calibre2_, 0);
    const double valeurs[3] = {p.v1, p.v2, p.phase};
    double* incertitudes[3] = {&p.incertitudeV1, &p.incertitudeV2, &p.incertitudePhase};
    for (std::size_t k = 0; k < modeles_.size(); ++k) {
        Tvoie& m = modeles_[k];
        m.valeurCourante = valeurs[k];
        if (agilent_.infiniVision)
            m.SetIncertitudeDSOX(0);
        else
            m.SetIncertitude(0);
        m.stat.reset();
        *incertitudes[k] = std::isnan(valeurs[k]) ? 0.0 : m.incertitudeCourante;
    }
    baseDeTemps = baseAvant;
    frequenceMesuree = frequenceAvant;
    p.incertitudeGain = p.gain * std::hypot(p.incertitudeV1 / p.v1, p.incertitudeV2 / p.v2);
}

// The ratio shrinks where the gain changes fast (more than 0.2 decade, about 4 dB, since the
// last point: the frequency goes back one step) and grows again where it is flat (less than
// 0.05 decade, 1 dB).
void TBalayageBode::adapteRapport(double gain) {
    const double r = std::abs(std::log10(gain / points_.back().gain));
    if (!std::isfinite(r)) return;
    if (r > 0.2 && multFreq_ > 1.02) {
        frequenceCourante_ /= multFreq_;
        multFreq_ = std::pow(multFreq_, 0.33);
    }
    if (r < 0.05 && multFreq_ < 1.25) multFreq_ = std::pow(multFreq_, 1.5);
}

IssuePas TBalayageBode::pas() {
    message_.clear();
    if (arret_) return finit(IssuePas::arrete);
    if (acqEnCours_ && points_.size() >= static_cast<std::size_t>(kMaxPoints)) {
        message_ = QStringLiteral("Le diagramme contient déjà %1 points : l'acquisition s'arrête.")
                       .arg(kMaxPoints);
        return finit(IssuePas::tablesPleines);
    }
    const double f = frequenceCourante_;
    generateur_->setFrequence(f);
    generateur_->sinus(false);
    if (arret_) return finit(IssuePas::arrete);
    agilent_.setTimeScale(f);
    attend(1000);
    if (arret_) return finit(IssuePas::arrete);
    agilent_.flush();
    if (reglages_.phaseActive && agilent_.usb == oLibUSB) {
        // The DSO3000 gives no phase: it is computed from the traces of the screen.
        agilent_.litValeurs(wScreen);
        agilent_.stop = arret_;  // the reader clears the flag it starts with
        if (arret_) return finit(IssuePas::arrete);
    }

    PointBode p;
    p.frequence = f;
    p.v1 = agilent_.getRMSAC(1);
    if (std::isnan(p.v1)) {
        message_ = QStringLiteral("La voie 1 ne donne pas de tension efficace.");
        return finit(IssuePas::erreur);
    }
    // Nothing on channel 1 (generator off or not connected): no gain can be computed, and no
    // range change could help.
    if (!(p.v1 > 0)) {
        message_ = QStringLiteral("La voie 1 ne reçoit pas de signal.");
        return finit(IssuePas::erreur);
    }
    p.v2 = agilent_.getRMSAC(2);
    if (arret_) return finit(IssuePas::arrete);
    switch (regleEchelles(p.v1, p.v2)) {
        case Reglage::refait:
            if (++reglagesFaits_ > kMaxReglages) {
                message_ = QStringLiteral("Aucun calibre de la voie 2 ne convient à %1 Hz.")
                               .arg(f, 0, 'g', 6);
                return finit(IssuePas::erreur);
            }
            return arret_ ? finit(IssuePas::arrete) : IssuePas::suite;
        case Reglage::impossible:
            message_ = QStringLiteral("La voie 2 ne donne pas de tension efficace.");
            return finit(IssuePas::erreur);
        case Reglage::aucun:
            break;
    }
    p.phase = kNaN;
    if (reglages_.phaseActive) {
        p.phase = agilent_.phase();
        if (std::isnan(p.phase)) {
            message_ = QStringLiteral("L'oscilloscope ne donne pas de phase.");
            return finit(IssuePas::erreur);
        }
    }
    p.gain = p.v2 / p.v1;
    calculeIncertitudes(p);
    derniere_ = p;
    ++mesures_;
    reglagesFaits_ = 0;
    if (arret_) return finit(IssuePas::arrete);
    if (!acqEnCours_) return finit(IssuePas::termine);

    if (!reglages_.pasManuel && points_.size() > 2) adapteRapport(p.gain);
    points_.push_back(p);
    frequenceCourante_ =
        reglages_.pasManuel ? frequenceCourante_ + reglages_.pas : frequenceCourante_ * multFreq_;
    if (frequenceCourante_ <= 1.05 * reglages_.frequenceMaxi) return IssuePas::suite;
    termine_ = true;
    return finit(IssuePas::termine);
}

bool TBalayageBode::elargitAxeGain(double g, double& maxi, double& miniLog) {
    if (!(g > 0) || !std::isfinite(g)) return false;
    const double p = std::pow(10.0, std::floor(std::log10(g)));
    const double d = std::floor(g / p);
    bool change = false;
    if (g > maxi) {
        maxi = (d + 1) * p;
        change = true;
    }
    if (g < miniLog) {
        miniLog = std::max(d > 1 ? (d - 1) * p : 0.9 * p, 1e-6);
        change = true;
    }
    return change;
}

double TBalayageBode::pasBorne(double pas, double mini, double maxi) {
    const double etendue = maxi - mini;
    // The last step may reach 1.05 times the maximum: at most kMaxPoints points in all.
    const double plusFin = (1.05 * maxi - mini) / (kMaxPoints - 1);
    if (!(pas >= plusFin)) pas = plusFin;
    if (pas > etendue / 8) pas = etendue / 8;
    return pas;
}
