#include "link/usbtmc_session.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/visa_status.h"
#include "platform/clock.h"

namespace transport {
namespace {

constexpr std::uint8_t kDevDepMsgOut = 1;
constexpr std::uint8_t kRequestDevDepMsgIn = 2;
constexpr int kHeader = 12;

constexpr std::uint8_t kToInterface = 0xA1;
constexpr std::uint8_t kToEndpoint = 0xA2;
constexpr std::uint8_t kInitiateAbortBulkIn = 3;
constexpr std::uint8_t kCheckAbortBulkInStatus = 4;
constexpr std::uint8_t kInitiateClear = 5;
constexpr std::uint8_t kCheckClearStatus = 6;
constexpr std::uint8_t kStatusOk = 0x01;
constexpr std::uint8_t kStatusPending = 0x02;
constexpr qint64 kClearPollMs = 50;

// Stale zero-length packets skipped before an answer's header.
constexpr int kMaxEmptyPackets = 4;

void putHeader(std::uint8_t* h, std::uint8_t msgId, std::uint8_t tag, std::uint32_t size) {
    std::memset(h, 0, kHeader);
    h[0] = msgId;
    h[1] = tag;
    h[2] = static_cast<std::uint8_t>(~tag);
    h[4] = static_cast<std::uint8_t>(size);
    h[5] = static_cast<std::uint8_t>(size >> 8);
    h[6] = static_cast<std::uint8_t>(size >> 16);
    h[7] = static_cast<std::uint8_t>(size >> 24);
}

std::int32_t statusOf(int libusbError) {
    return libusbError == LIBUSB_ERROR_TIMEOUT     ? kStatusTimeout
           : libusbError == LIBUSB_ERROR_NO_DEVICE ? kStatusConnectionLost
                                                   : kStatusIoError;
}

int padded(qint64 n) {
    return static_cast<int>((n + 3) & ~qint64(3));
}

// Total length of an IEEE 488.2 definite-length block at the start of data, line feed
// included; 0 when data does not start with one.
qint64 blockLength(const QByteArray& data) {
    if (data.size() < 2 || data[0] != '#' || data[1] < '1' || data[1] > '9') return 0;
    const int digits = data[1] - '0';
    if (data.size() < 2 + digits) return 0;
    qint64 n = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = data[2 + i];
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return 2 + digits + n + 1;
}

}  // namespace

UsbtmcQuirks UsbtmcQuirks::forDevice(std::uint16_t vendorId, std::uint16_t productId) {
    UsbtmcQuirks q;
    // Rigol DS1000Z; and the DSO1002A, which shares its identifiers with Rigol's DS1000E.
    q.trustBlockLength =
        (vendorId == 0x1AB1 && productId == 0x04CE) || (vendorId == 0x0957 && productId == 0x0588);
    return q;
}

UsbtmcSession::UsbtmcSession(std::unique_ptr<UsbtmcIo> io, UsbtmcQuirks quirks)
    : io_(std::move(io)), quirks_(quirks) {}

std::uint8_t UsbtmcSession::nextTag() {
    // 1..255: some Keysight firmware rejects a bTag of 0.
    tag_ = static_cast<std::uint8_t>(tag_ % 255 + 1);
    return tag_;
}

unsigned UsbtmcSession::realTimeout() const {
    const qint64 left = readDeadline_ != nullptr ? readDeadline_->remainingMs() : timeoutMs_;
    return static_cast<unsigned>(qMax<qint64>(1, platform::scaled(left)));
}

bool UsbtmcSession::clear() {
    if (io_ == nullptr) return false;
    const unsigned t = realTimeout();
    std::uint8_t status[2] = {0, 0};
    if (io_->controlIn(kToInterface, kInitiateClear, 0, io_->interfaceNumber(), status, 1, t) < 1 ||
        status[0] != kStatusOk) {
        return false;
    }
    const platform::Deadline deadline(timeoutMs_);
    for (;;) {
        if (io_->controlIn(kToInterface, kCheckClearStatus, 0, io_->interfaceNumber(), status, 2,
                           t) < 1) {
            return false;
        }
        if (status[0] != kStatusPending) break;
        if (deadline.expired()) return false;
        platform::pauseBlocking(kClearPollMs);
    }
    io_->clearHaltOut();
    pending_.clear();
    messageEnded_ = true;
    return status[0] == kStatusOk;
}

void UsbtmcSession::abortBulkIn() {
    // After a failed read the device may still be sending the rest of its answer: have it
    // drop that transfer, so the next answer starts with its own header.
    readDeadline_ = nullptr;
    const unsigned t = realTimeout();
    std::uint8_t status[8] = {};
    if (io_->controlIn(kToEndpoint, kInitiateAbortBulkIn, tag_, io_->bulkInAddress(), status, 2,
                       t) < 1 ||
        status[0] != kStatusOk) {
        return;  // no transfer in progress, nothing to abort
    }
    const platform::Deadline deadline(timeoutMs_);
    std::vector<std::uint8_t> drop(static_cast<std::size_t>(std::max(io_->bulkInPacketSize(), 16)));
    for (;;) {
        int got = 0;
        // Reads what was already on its way, up to a short packet.
        while (!deadline.expired() &&
               io_->bulkIn(drop.data(), static_cast<int>(drop.size()), &got, t) == 0 &&
               got == static_cast<int>(drop.size())) {
        }
        if (io_->controlIn(kToEndpoint, kCheckAbortBulkInStatus, 0, io_->bulkInAddress(), status, 8,
                           t) < 1 ||
            status[0] != kStatusPending || deadline.expired()) {
            return;
        }
        platform::pauseBlocking(kClearPollMs);
    }
}

qint64 UsbtmcSession::write(const QByteArray& message) {
    if (io_ == nullptr) return -1;
    // A new command: whatever is left of an earlier answer is dropped by the instrument too.
    pending_.clear();
    messageEnded_ = true;
    std::vector<std::uint8_t> buffer;
    qsizetype offset = 0;
    do {
        const int chunk = static_cast<int>(qMin<qsizetype>(kOutChunk, message.size() - offset));
        const bool last = offset + chunk == message.size();
        const int length = padded(kHeader + chunk);
        buffer.assign(static_cast<std::size_t>(length), 0);
        putHeader(buffer.data(), kDevDepMsgOut, nextTag(), static_cast<std::uint32_t>(chunk));
        buffer[8] = last ? 1 : 0;  // end of message on the last chunk only
        std::memcpy(buffer.data() + kHeader, message.constData() + offset,
                    static_cast<std::size_t>(chunk));
        int moved = 0;
        if (io_->bulkOut(buffer.data(), length, &moved, realTimeout()) != 0 || moved != length) {
            io_->clearHaltOut();
            return -1;
        }
        offset += chunk;
    } while (offset < message.size());
    return message.size();
}

int UsbtmcSession::bulkInExact(std::uint8_t* data, int length, int* transferred) {
    *transferred = 0;
    return io_->bulkIn(data, length, transferred, realTimeout());
}

std::int32_t UsbtmcSession::fetch() {
    std::uint8_t request[kHeader];
    const std::uint8_t tag = nextTag();
    putHeader(request, kRequestDevDepMsgIn, tag, kMaxTransfer);
    int moved = 0;
    const int sent = io_->bulkOut(request, kHeader, &moved, realTimeout());
    if (sent != 0 || moved != kHeader) return statusOf(sent != 0 ? sent : LIBUSB_ERROR_IO);

    // First the packet holding the header, then exactly the rest of the transfer.
    const int packet = std::max(io_->bulkInPacketSize(), 16);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(packet));
    int got = 0;
    int r = 0;
    for (int empty = 0; empty <= kMaxEmptyPackets; ++empty) {
        r = bulkInExact(buffer.data(), packet, &got);
        got = std::clamp(got, 0, packet);
        if (r != 0 || got > 0) break;
    }
    if (got < kHeader) return statusOf(r != 0 ? r : LIBUSB_ERROR_IO);
    if (buffer[0] != kRequestDevDepMsgIn || buffer[1] != tag ||
        buffer[2] != static_cast<std::uint8_t>(~tag)) {
        return kStatusIoError;
    }
    const std::uint32_t size = std::uint32_t(buffer[4]) | std::uint32_t(buffer[5]) << 8 |
                               std::uint32_t(buffer[6]) << 16 | std::uint32_t(buffer[7]) << 24;
    if (size > kMaxTransfer) return kStatusIoError;  // longer than asked for
    bool ended = (buffer[8] & 1) != 0;
    const bool firstOfMessage = pending_.isEmpty() && messageEnded_;

    QByteArray data(reinterpret_cast<const char*>(buffer.data()) + kHeader,
                    std::min<qsizetype>(got - kHeader, size));
    qint64 want = size;
    qint64 rest = padded(qint64(kHeader) + size) - got;  // the transfer ends on a 4-byte boundary
    if (quirks_.trustBlockLength && firstOfMessage) {
        // A block announcing more than TransferSize: its own length decides, and the rest
        // comes as plain bulk-IN data without padding.
        const qint64 total = blockLength(data);
        if (total > want && total <= qint64(kMaxTransfer)) {
            want = total;
            rest = total - data.size();
            ended = true;
        }
    }
    if (r == 0 && got == packet && rest > 0) {
        buffer.resize(static_cast<std::size_t>(rest));
        r = bulkInExact(buffer.data(), static_cast<int>(rest), &got);
        got = std::clamp<int>(got, 0, static_cast<int>(rest));
        data.append(reinterpret_cast<const char*>(buffer.data()),
                    std::min<qsizetype>(got, want - data.size()));
    }
    pending_ += data;
    if (data.size() < want) {
        // The transfer stopped short: keep what came, report why.
        messageEnded_ = false;
        return statusOf(r != 0 ? r : LIBUSB_ERROR_IO);
    }
    messageEnded_ = ended;
    return kStatusSuccess;
}

std::int32_t UsbtmcSession::read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) {
    out.clear();
    if (io_ == nullptr) return kStatusInvalidObject;
    if (maxBytes <= 0) return kStatusMaxCount;
    // Every transfer of this read shares one time-out.
    const platform::Deadline deadline(timeoutMs_);
    readDeadline_ = &deadline;
    const std::int32_t status = readWithin(deadline, maxBytes, out, endStatus);
    readDeadline_ = nullptr;
    return status;
}

std::int32_t UsbtmcSession::readWithin(const platform::Deadline& deadline, qsizetype maxBytes,
                                       QByteArray& out, std::int32_t endStatus) {
    for (;;) {
        if (!pending_.isEmpty()) {
            const qsizetype take = qMin(maxBytes - out.size(), pending_.size());
            out += pending_.left(take);
            pending_.remove(0, take);
            if (pending_.isEmpty() && messageEnded_) return endStatus;
            if (out.size() >= maxBytes) return kStatusMaxCount;
            continue;
        }
        const std::int32_t status = fetch();
        if (status < 0) {
            // What arrived before the failure is handed out with it.
            const qsizetype take = qMin(maxBytes - out.size(), pending_.size());
            out += pending_.left(take);
            pending_.clear();
            messageEnded_ = true;
            abortBulkIn();
            return status;
        }
        if (pending_.isEmpty()) {
            if (messageEnded_) return endStatus;
            if (deadline.expired()) return kStatusTimeout;
        }
    }
}

}  // namespace transport
