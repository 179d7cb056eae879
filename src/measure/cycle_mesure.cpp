#include "measure/cycle_mesure.h"

#include <cmath>

#include "drivers/agilent.h"
#include "drivers/answer_text.h"
#include "platform/clock.h"

bool LectureCycle::erreurLecture() const {
    for (int q = 0; q < 4; ++q)
        if (lue[q] && std::isnan(valeur[q])) return true;
    return false;
}

bool LectureCycle::tropDePeriodes() const {
    return lue[0] && !std::isnan(valeur[0]) && baseDeTemps > 0 && valeur[0] > 1 / baseDeTemps;
}

QString textesMultimetre::saturee(int voie) {
    return QStringLiteral("CH%1 saturée ?").arg(voie);
}

bool TCycleMesure::cede(LectureCycle& l) {
    platform::processEvents();
    if (pendantCycle) pendantCycle(l);
    if (a_.stop) l.arrete = true;
    return !l.arrete;
}

double TCycleMesure::litGrandeur(const GrandeurDemandee& g) {
    return a_.getMeasure(g.commande, g.voie);
}

LectureCycle TCycleMesure::lit(const DemandeCycle& demande) {
    LectureCycle l;
    if (!a_.getOpen()) return l;
    l.fait = true;
    a_.stop = false;
    a_.flush();

    // The DSO3000 computes the phase from the samples on screen, so they are read first.
    if (demande.phaseActive && a_.usb == oLibUSB) a_.litValeurs(wScreen);

    auto fin = [&]() -> LectureCycle {
        a_.unLock();
        return l;
    };

    if (a_.stop) {
        l.arrete = true;
        return fin();
    }
    // The time base comes first: an instrument that does not answer it will not answer the
    // measurements either, and each of them would wait for the whole time-out.
    const QByteArray base = a_.getString(":TIM:SCAL?");
    if (base.isEmpty()) {
        l.muet = true;
        return fin();
    }
    l.baseDeTemps = floatAnswer(base, 1e-4);
    for (int n = 1; n <= 2; ++n) {
        const QByteArray c = ":CHAN" + QByteArray::number(n);
        l.fullScale[n] = 8 * a_.getFloat(c + ":SCAL?", 2);
        l.offset[n] = a_.getFloat(c + ":OFFS?", 1);
    }
    if (!cede(l)) return fin();

    // The frequency.
    l.lue[0] = true;
    l.valeur[0] = litGrandeur(demande.grandeurs[0]);
    if (std::isnan(l.valeur[0])) l.echec[0] = EchecLecture::frequence;
    if (!cede(l)) return fin();

    // The channel quantities; after a failure the other one is not read in this cycle.
    for (int q = 1; q <= 2; ++q) {
        const GrandeurDemandee& g = demande.grandeurs[std::size_t(q)];
        l.lue[q] = true;
        l.valeur[q] = litGrandeur(g);
        if (std::isnan(l.valeur[q])) {
            l.echec[q] = (g.unite == "Hz" || g.unite == "s") ? EchecLecture::deuxPeriodes
                                                             : EchecLecture::saturee;
            break;
        }
        if (!cede(l)) return fin();
    }

    if (demande.phaseActive && !l.arrete) {
        l.lue[3] = true;
        l.valeur[3] = a_.phase();
        if (std::isnan(l.valeur[3])) l.echec[3] = EchecLecture::deuxPeriodes;
        cede(l);
    }
    return fin();
}
