#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "link/control_bus.h"
#include "link/visa_session.h"

// Transport kind of a session. oRigol is a VISA session re-labelled after identification
// (lower-case "rigol" in the answer to *IDN?): its text operations exchange nothing.
enum Tusb : std::uint8_t { oLibUSB = 0, oVisaCom = 1, oRigol = 2 };

// The session with one instrument. Everything the program says to an instrument goes through
// one of these; the oscilloscope and generator drivers derive from it. Nothing here throws:
// an opening failure leaves a French text in messageVisa, an I/O failure an empty answer, a
// false write or a non-zero reponseVisa.
class TLIBUSB {
  public:
    // Waits of the link, in the program's own milliseconds (scaled by the platform clock).
    static constexpr qint64 kIoTimeoutMs = 5000;
    static constexpr qint64 kOpenTimeoutMs = 1000;
    static constexpr qint64 kControlTimeoutMs = 1000;
    static constexpr qint64 kIdnRetryPauseMs = 1000;
    // One VISA text read brings at most this many characters.
    static constexpr int kReadChunk = 1024;

    // avid, apid: the USB identifiers the DSO3000 scan looks for when no name is given.
    TLIBUSB(std::uint16_t avid, std::uint16_t apid);
    virtual ~TLIBUSB();
    TLIBUSB(const TLIBUSB&) = delete;
    TLIBUSB& operator=(const TLIBUSB&) = delete;

    // The property `open`: true while a VISA session or a USB device is open.
    bool getOpen() const;
    void setOpen(bool avalue);

    // Sends one command; true when the transport accepted all of it.
    bool writeString(const QByteArray& str);
    // Reads one answer chunk into reponse (replaced); returns its length, 0 when nothing came.
    int readString(QByteArray& reponse);
    // writeString(command), then one readString.
    QByteArray getString(const QByteArray& command);
    // Binary read of up to count bytes into reponse (never past its size) over the VISA
    // session; count becomes the number received. Returns the status of the read.
    std::int32_t readWord(int& count, std::span<std::uint8_t> reponse);
    std::int32_t readWord(int& count, QByteArray& reponse);
    // DSO3000 transport: reads and drops whatever answer is still waiting.
    void flush();

    // The VISA session (io and sess of the VISA COM binding in one object); null when closed.
    std::unique_ptr<transport::VisaSession> io;
    // The open DSO3000 device; null when closed.
    std::unique_ptr<transport::ControlDevice> handle;
    std::uint16_t VID;
    std::uint16_t PID;
    // Receive buffer of the DSO3000 transport: an answer chunk is at most 255 bytes.
    std::array<std::uint8_t, 257> dat{};
    Tusb usb = oLibUSB;
    bool FVisa_open = false;
    // Status of the last VISA read (transport/visa_status.h); 0 = success.
    std::int32_t reponseVisa = 0;
    // The answer to *IDN? at the last opening that got one.
    QByteArray identificateur;
    // The resource to open; empty means the DSO3000 scan is tried first.
    QString NomVisaCom;

  private:
    void ouvreLibUSB();
    void ouvreVisa();
    int controlTransfer(std::uint8_t request, std::uint16_t value, char* data, int length);
};
