#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

#include "link/usbtmc_io.h"
#include "link/visa_session.h"
#include "platform/clock.h"

namespace transport {

// Instrument behaviour the USBTMC session has to adapt to.
struct UsbtmcQuirks {
    // Rigol DS1000Z: the TransferSize of an IEEE block answer may be short of the block, so
    // the block's own length header decides how much to read.
    bool trustBlockLength = false;

    static UsbtmcQuirks forDevice(std::uint16_t vendorId, std::uint16_t productId);
};

// A message-based session over the USB Test & Measurement Class bulk protocol.
//
// Every answer is asked for with one REQUEST_DEV_DEP_MSG_IN of up to kMaxTransfer bytes and
// kept here until the readers take it: some instruments (Rigol) misbehave when one message is
// requested in several pieces. The bulk-IN side is read in exact lengths (first one packet for
// the header, then the rest), so a device that sends no short packet after a transfer that
// fills whole packets does not make a read wait for its time-out.
class UsbtmcSession : public TimedVisaSession {
  public:
    static constexpr std::uint32_t kMaxTransfer = 1 << 20;
    // Payload of one DEV_DEP_MSG_OUT transfer.
    static constexpr int kOutChunk = 4096;

    UsbtmcSession(std::unique_ptr<UsbtmcIo> io, UsbtmcQuirks quirks);

    bool clear() override;
    qint64 write(const QByteArray& message) override;
    void close() override { io_.reset(); }

    std::uint8_t lastTag() const { return tag_; }

  private:
    std::int32_t read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) override;
    std::int32_t readWithin(const platform::Deadline& deadline, qsizetype maxBytes, QByteArray& out,
                            std::int32_t endStatus);
    std::int32_t fetch();
    std::uint8_t nextTag();
    void abortBulkIn();
    unsigned realTimeout() const;
    int bulkInExact(std::uint8_t* data, int length, int* transferred);

    std::unique_ptr<UsbtmcIo> io_;
    UsbtmcQuirks quirks_;
    std::uint8_t tag_ = 0;
    const platform::Deadline* readDeadline_ = nullptr;  // set while a read runs
    QByteArray pending_;        // answer bytes received and not yet handed out
    bool messageEnded_ = true;  // the last transfer carried end-of-message
};

}  // namespace transport
