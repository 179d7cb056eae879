/*
 * Two adapters forward the `GenerateurBode` calls, one to the oscilloscope driver `TAgilent` and
 * one to the external generator driver `TGBF`, so a sweep can drive either through one interface.
 * `generateurInterneRepond` tells whether the scope's own generator answers.
 */
#include "bode/generateur_bode.h"

#include "drivers/agilent.h"
#include "drivers/gbf.h"

void GenerateurInterne::setFrequence(double hertz) {
    agilent_.setFrequence(hertz);
}
double GenerateurInterne::Veff() const {
    return agilent_.Veff();
}
void GenerateurInterne::setVeff(double volts) {
    agilent_.setVeff(volts);
}
double GenerateurInterne::VeffMax() const {
    return agilent_.VeffMax;
}
void GenerateurInterne::sinus(bool init) {
    agilent_.sinus(init);
}
// The built-in generator has no front panel of its own: the scope's is given back elsewhere.
void GenerateurInterne::unLock() {}
QString GenerateurInterne::identificateur() const {
    return QString::fromLatin1(agilent_.identificateur);
}

void GenerateurExterne::setFrequence(double hertz) {
    gbf_.setFrequence(hertz);
}
double GenerateurExterne::Veff() const {
    return gbf_.Veff();
}
void GenerateurExterne::setVeff(double volts) {
    gbf_.setVeff(volts);
}
double GenerateurExterne::VeffMax() const {
    return gbf_.VeffMax;
}
void GenerateurExterne::sinus(bool init) {
    gbf_.sinus(init);
}
void GenerateurExterne::unLock() {
    gbf_.unLock();
}
QString GenerateurExterne::identificateur() const {
    return QString::fromLatin1(gbf_.identificateur);
}

// Only InfiniiVision and Rigol DS Z scopes are queried. A closed link, any other model, a
// non-numeric answer, or a frequency of zero or less all mean no built-in generator.
bool generateurInterneRepond(TAgilent& agilent) {
    if (!agilent.getOpen()) return false;
    QByteArray question;
    if (agilent.infiniVision)
        question = ":WGEN:FREQ?";
    else if (agilent.rigolDSZ)
        question = ":FREQ?";
    else
        return false;
    bool nombre = false;
    const double f = agilent.getString(question).trimmed().toDouble(&nombre);
    return nombre && f > 0;
}
