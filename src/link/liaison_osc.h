#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "link/tlibusb.h"

// The oscilloscope families that the drivers tell apart, read from the answer to *IDN?.
// Plain case-sensitive substring searches over the whole answer (serial number included).
struct FamilleOsc {
    bool infiniVision = false;  // an upper-case "X": InfiniiVision command set
    bool BodeIntegre = false;   // InfiniiVision with "02G": built-in frequency response analysis
    bool rigolDSZ = false;      // "RIGOL" and "DS1Z": Rigol DS1000Z command set

    static FamilleOsc depuisIdentification(const QByteArray& identificateur);
    bool operator==(const FamilleOsc&) const = default;
};

// An oscilloscope session that knows its family; the oscilloscope driver derives from it.
class TLiaisonOsc : public TLIBUSB {
  public:
    using TLIBUSB::TLIBUSB;

    // Opens the session on anom (empty: the DSO3000 scan first) and classifies the instrument.
    // A session that does not open leaves the flags and usb as they were; so does an
    // oLibUSB or oRigol session.
    void init(const QString& anom);

    bool infiniVision = false;
    bool BodeIntegre = false;
    bool rigolDSZ = false;
};
