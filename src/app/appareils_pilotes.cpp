/*
 * Adapts the link layer's globals and the two drivers to the Appareils interface. Each method
 * forwards to ::chercheAppareils, listeVisa or ::messageVisa, or to the referenced TAgilent and
 * TGBF, converting types where needed.
 */
#include "app/appareils_pilotes.h"

#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "link/liaison.h"

void AppareilsPilotes::chercheAppareils() {
    ::chercheAppareils();
}

QStringList AppareilsPilotes::ressources() const {
    QStringList names;
    for (const TDataVisaCOM& entry : listeVisa) names.append(entry.Nom);
    return names;
}

QString AppareilsPilotes::messageVisa() const {
    return ::messageVisa;
}

void AppareilsPilotes::initOscillo(const QString& ressource) {
    agilent_.init(ressource);
}

bool AppareilsPilotes::oscilloOuvert() const {
    return agilent_.getOpen();
}

QString AppareilsPilotes::identificateur() const {
    // The stored identification is raw bytes read as Latin-1, with surrounding whitespace such as
    // the answer's line end removed.
    return QString::fromLatin1(agilent_.identificateur).trimmed();
}

bool AppareilsPilotes::infiniVision() const {
    return agilent_.infiniVision;
}

bool AppareilsPilotes::rigolDSZ() const {
    return agilent_.rigolDSZ;
}

bool AppareilsPilotes::bodeIntegre() const {
    return agilent_.BodeIntegre;
}

TransportOscillo AppareilsPilotes::transport() const {
    // Any driver value other than oVisaCom or oRigol maps to oLibUSB.
    switch (agilent_.usb) {
        case oVisaCom:
            return TransportOscillo::oVisaCom;
        case oRigol:
            return TransportOscillo::oRigol;
        case oLibUSB:
            break;
    }
    return TransportOscillo::oLibUSB;
}

void AppareilsPilotes::initGBF(const QString& ressource) {
    gbf_.init(ressource);
}

bool AppareilsPilotes::gbfOuvert() const {
    return gbf_.getOpen();
}
