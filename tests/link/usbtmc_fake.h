#pragma once

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <memory>

#include "link/usbtmc_io.h"
#include "link/visa_backend.h"
#include "sim/instrument.h"

namespace link_test {

// What a fake USBTMC device saw and how it behaves; shared with the test, which outlives the
// session that owns the endpoint.
struct UsbtmcLog {
    QStringList violations;  // every framing rule the host broke
    int requests = 0;        // REQUEST_DEV_DEP_MSG_IN received
    QList<int> outTags;      // bTag of every bulk-OUT transfer
    int outChunks = 0;
    int hangs = 0;       // bulk-IN reads that waited for a short packet that never came
    int clearPolls = 0;  // CHECK_CLEAR_STATUS requests
    int haltsCleared = 0;
    int abortsIn = 0;  // INITIATE_ABORT_BULK_IN requests

    // Behaviour.
    int packetSize = 512;
    bool sendsZlp = true;       // a zero-length packet after a transfer filling whole packets
    int maxTransferData = 0;    // 0: the whole answer in one transfer
    int pendingClearPolls = 0;  // CHECK_CLEAR_STATUS answers PENDING this many times
    std::uint8_t initiateClearStatus = 0x01;
    bool wrongTag = false;
    int extraSize = 0;       // added to the announced TransferSize beyond what was asked
    int blockSizeShort = 0;  // a block's announced TransferSize falls this short (data follow)
    int dropAfter = -1;      // the answer's data stop after this many bytes
};

// A USBTMC device on the far side of the bulk and control endpoints, checking every header,
// answering with the given instrument.
class FakeUsbtmc : public transport::UsbtmcIo {
  public:
    FakeUsbtmc(sim::MessageInstrument* instrument, std::shared_ptr<UsbtmcLog> log)
        : instrument_(instrument), log_(std::move(log)) {}

    int bulkOut(const std::uint8_t* data, int length, int* transferred,
                unsigned timeoutMs) override;
    int bulkIn(std::uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;
    int controlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                  std::uint16_t index, std::uint8_t* data, std::uint16_t length,
                  unsigned timeoutMs) override;
    int clearHaltOut() override {
        ++log_->haltsCleared;
        return 0;
    }
    int clearHaltIn() override { return 0; }
    std::uint16_t interfaceNumber() const override { return 0; }
    std::uint8_t bulkInAddress() const override { return 0x82; }
    int bulkInPacketSize() const override { return log_->packetSize; }

  private:
    void violation(const QString& what) { log_->violations << what; }
    void answer(std::uint8_t tag, std::uint32_t asked);

    sim::MessageInstrument* instrument_;
    std::shared_ptr<UsbtmcLog> log_;
    QByteArray message_;   // host message being assembled
    QByteArray transfer_;  // bytes of the bulk-IN transfer being sent
    bool zlpDue_ = false;
    int lastTag_ = -1;
};

// Serves one name through a FakeUsbtmc, so that whole sessions run over the USBTMC framing.
class FakeUsbtmcBackend : public transport::VisaBackend {
  public:
    FakeUsbtmcBackend(QString name, sim::MessageInstrument* instrument,
                      std::shared_ptr<UsbtmcLog> log)
        : name_(std::move(name)), instrument_(instrument), log_(std::move(log)) {}
    QStringList resources() override { return {name_}; }
    bool handles(const QString& name) override { return name == name_; }
    std::unique_ptr<transport::VisaSession> open(const QString& name, qint64) override;

  private:
    QString name_;
    sim::MessageInstrument* instrument_;
    std::shared_ptr<UsbtmcLog> log_;
};

}  // namespace link_test
