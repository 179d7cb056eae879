#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "link/tlibusb.h"

// The external function generator (Agilent 33220A and compatible SCPI generators). One object
// (GBF) lives for the whole run. Setting a property stores the clamped value; sinus sends it.
class TGBF : public TLIBUSB {
  public:
    // USB identifiers used only if the generator were opened without a resource name.
    static constexpr std::uint16_t kVendor = 0x0400;
    static constexpr std::uint16_t kProduct = 0xC55D;
    // Polls of "*OPC?" before the wait gives up and clears the generator.
    static constexpr int kOpcPolls = 11;

    TGBF();
    ~TGBF() override;

    // Opens the session on the resource anom and puts the generator in its starting state:
    // the stored sine into a high-impedance load, sync output on.
    void init(const QString& anom);

    double frequence() const { return Ffreq; }
    void setFrequence(double x);  // clamped to [1 Hz, 10 MHz]
    double Veff() const { return FVeff; }
    void setVeff(double x);  // clamped to [0.02 V, VeffMax]

    // Sends the sine (RMS volts); with init, first the output load, sync and amplitude unit.
    void sinus(bool init);
    // Gives the front panel back to the user.
    void unLock();
    // Operation-complete wait of at most kOpcPolls polls (about 2.2 s); a generator that
    // never completes is then cleared.
    void waitOPC();

    double FVeff = 5.0;
    double Ffreq = 1000.0;
    double VeffMax = 7.0;
};
