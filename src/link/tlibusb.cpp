/*
 * Holds a session with one instrument over one of two transports: vendor control transfers to a
 * DSO3000 device (handle) or a VISA session (io). setOpen(true) tries the DSO3000 scan only when
 * NomVisaCom is empty, then falls back to VISA, and reads *IDN? into identificateur. The usb field
 * selects the path that writeString and readString take. getString pairs a write with one read,
 * and readWord reads binary data over VISA only.
 */
#include "link/tlibusb.h"

#include <algorithm>
#include <cstring>

#include "link/liaison.h"
#include "link/visa_status.h"
#include "platform/clock.h"

namespace {

// DSO3000 vendor protocol on endpoint 0, device-to-host vendor requests.
constexpr std::uint8_t kVendorIn = 0xC0;
constexpr std::uint8_t kRequestRead = 0;   // value 0: count waiting; value 1: the bytes
constexpr std::uint8_t kRequestWrite = 1;  // value: one character of the command

}  // namespace

TLIBUSB::TLIBUSB(std::uint16_t avid, std::uint16_t apid) : VID(avid), PID(apid) {}

TLIBUSB::~TLIBUSB() {
    setOpen(false);
}

bool TLIBUSB::getOpen() const {
    // Either transport counts as open, so getOpen stays true while something is still held.
    return FVisa_open || handle != nullptr;
}

void TLIBUSB::setOpen(bool avalue) {
    if (avalue) {
        messageVisa.clear();
        // When a name is given the scan is skipped, and the name goes straight to VISA.
        if (NomVisaCom.isEmpty() && !getOpen()) ouvreLibUSB();
        if (!getOpen()) ouvreVisa();
        return;
    }
    // When close() reports failure the handle is kept, so getOpen still returns true.
    if (handle != nullptr && handle->close()) handle.reset();
    if (FVisa_open) {
        if (io != nullptr) io->close();
        io.reset();
        FVisa_open = false;
    }
}

void TLIBUSB::ouvreLibUSB() {
    transport::ControlBus* bus = controlBus();
    if (bus == nullptr) return;
    handle = bus->openFirst(VID, PID);
    if (handle == nullptr) return;
    // usb is set before the *IDN? query so that getString uses control transfers.
    usb = oLibUSB;
    identificateur = getString("*IDN?");
}

void TLIBUSB::ouvreVisa() {
    if (listeVisa.empty() && NomVisaCom.isEmpty()) {
        messageVisa = kMessageAucunAppareil;
        return;
    }
    if (gestionnaireVisa == nullptr) {
        messageVisa = kMessageSansVisa;
        FVisa_open = false;
        return;
    }
    io = gestionnaireVisa->open(NomVisaCom, kOpenTimeoutMs);
    FVisa_open = io != nullptr;
    if (!FVisa_open) {
        messageVisa = kMessageEchecOuverture;
        return;
    }
    // The clear and the time-out are set before the first query so that it starts on an empty
    // answer queue.
    io->clear();
    io->setTimeout(kIoTimeoutMs);
    // Set before getString, so the *IDN? query goes through io.
    usb = oVisaCom;
    identificateur = getString("*IDN?");
    if (identificateur.isEmpty()) {
        // Some instruments drop the first query after a clear until their status is reset.
        writeString("*CLS");
        platform::pauseResponsive(kIdnRetryPauseMs);
        identificateur = getString("*IDN?");
    }
}

int TLIBUSB::controlTransfer(std::uint8_t request, std::uint16_t value, char* data, int length) {
    // The wait is the program-time constant converted by platform::scaled into real milliseconds
    // for the device.
    return handle->control(kVendorIn, request, value, 0, data, length,
                           static_cast<int>(platform::scaled(kControlTimeoutMs)));
}

bool TLIBUSB::writeString(const QByteArray& str) {
    if (!getOpen()) return false;
    switch (usb) {
        case oVisaCom:
            if (io == nullptr) return false;
            // Only a full-length write counts as success; -1 or a short count gives false.
            return io->write(str) == str.size();
        case oLibUSB: {
            if (handle == nullptr) return false;
            // One transfer per character, the command closed by a carriage return.
            const QByteArray line = str + '\r';
            // For example, "*IDN?" becomes six transfers: five characters and the carriage return.
            // The first non-zero result stops the loop.
            for (const char c : line) {
                if (controlTransfer(kRequestWrite, static_cast<std::uint8_t>(c), nullptr, 0) != 0)
                    return false;
            }
            return true;
        }
        case oRigol:
            // A session labelled oRigol reports success without sending anything.
            return true;
    }
    return false;
}

int TLIBUSB::readString(QByteArray& reponse) {
    reponse.clear();
    reponseVisa = transport::kStatusSuccess;
    if (!getOpen()) return 0;
    switch (usb) {
        case oVisaCom:
            if (io == nullptr) return 0;
            // The status goes to reponseVisa, while whatever text arrived is still returned.
            reponseVisa = io->readText(kReadChunk, reponse);
            if (reponse.size() > kReadChunk) reponse.truncate(kReadChunk);
            // Only one trailing line feed is removed.
            if (reponse.endsWith('\n')) reponse.chop(1);
            return static_cast<int>(reponse.size());
        case oLibUSB: {
            if (handle == nullptr) return 0;
            char* buffer = reinterpret_cast<char*>(dat.data());
            // The first request (value 0) puts the count of waiting bytes in dat[0]; getting no
            // byte back means nothing came.
            if (controlTransfer(kRequestRead, 0, buffer, 1) < 1) return 0;
            // dat holds bytes, so waiting is 0..255, which always fits in the 257-byte buffer.
            const int waiting = dat[0];
            if (waiting == 0) return 0;
            int n = controlTransfer(kRequestRead, 1, buffer, waiting);
            if (n <= 0) return 0;
            n = std::min(n, waiting);
            // A lone line feed is kept: it is the whole answer.
            if (n > 1 && dat[n - 1] == '\n') --n;
            reponse = QByteArray(buffer, n);
            return n;
        }
        case oRigol:
            return 0;
    }
    return 0;
}

QByteArray TLIBUSB::getString(const QByteArray& command) {
    QByteArray reponse;
    // A command that did not go out has no answer to wait for.
    if (writeString(command)) readString(reponse);
    return reponse;
}

std::int32_t TLIBUSB::readWord(int& count, std::span<std::uint8_t> reponse) {
    if (!FVisa_open || io == nullptr) {
        count = 0;
        return transport::kStatusInvalidObject;
    }
    // For example, count 600 with a 512-byte span reads 512, and a negative count becomes 0 and
    // returns success at once.
    count = static_cast<int>(std::clamp<qsizetype>(count, 0, qsizetype(reponse.size())));
    if (count == 0) return transport::kStatusSuccess;
    QByteArray bytes;
    const std::int32_t status = io->readBytes(count, bytes);
    // count becomes the number of bytes actually copied, never more than were asked for.
    count = static_cast<int>(std::min<qsizetype>(bytes.size(), count));
    std::memcpy(reponse.data(), bytes.constData(), static_cast<std::size_t>(count));
    if (status != transport::kStatusSuccess && count > 0) {
        // Empties what is left of the answer, so that the next query starts clean.
        QByteArray rest;
        // This second read of up to count bytes is discarded.
        io->readBytes(count, rest);
    }
    return status;
}

std::int32_t TLIBUSB::readWord(int& count, QByteArray& reponse) {
    // The span covers the array's current size, which bounds the read.
    return readWord(count, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(reponse.data()),
                                                   static_cast<std::size_t>(reponse.size())));
}

void TLIBUSB::flush() {
    if (usb != oLibUSB || handle == nullptr) return;
    // A device that never runs dry must not hold the program: stop after one I/O time-out.
    const platform::Deadline deadline(kIoTimeoutMs);
    QByteArray drop;
    // Each pass reads one chunk; the loop stops on an empty read or after the deadline, which is
    // checked once each read returns.
    while (readString(drop) > 0 && !deadline.expired()) {
    }
}
