/*
 * Classifies an oscilloscope by substring tests on its identification answer, and after opening a
 * session stores that classification on it. This applies only to a VisaCom session; a session
 * whose answer contains lower-case "rigol" is switched to oRigol instead.
 */
#include "link/liaison_osc.h"

FamilleOsc FamilleOsc::depuisIdentification(const QByteArray& identificateur) {
    FamilleOsc f;
    f.infiniVision = identificateur.contains('X');
    f.BodeIntegre = f.infiniVision && identificateur.contains("02G");
    f.rigolDSZ = identificateur.contains("RIGOL") && identificateur.contains("DS1Z");
    return f;
}

void TLiaisonOsc::init(const QString& anom) {
    NomVisaCom = anom;
    setOpen(true);
    if (!getOpen()) return;
    // Lower-case "rigol": an instrument handled through the DSO3000 window.
    if (usb == oVisaCom && identificateur.contains("rigol")) usb = oRigol;
    if (usb != oVisaCom) return;
    const FamilleOsc f = FamilleOsc::depuisIdentification(identificateur);
    infiniVision = f.infiniVision;
    BodeIntegre = f.BodeIntegre;
    rigolDSZ = f.rigolDSZ;
}
