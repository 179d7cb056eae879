#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>

#include "link/visa_status.h"

// One open message-based session with an instrument: the operations the program expects of a
// VISA session. Implementations never throw and never wait longer than the I/O time-out (in the
// program's own milliseconds, scaled by the platform clock) for one operation.
namespace transport {

class VisaSession {
  public:
    virtual ~VisaSession() = default;

    // Device clear: the instrument drops its input and output queues.
    virtual bool clear() = 0;

    virtual void setTimeout(qint64 milliseconds) = 0;
    virtual qint64 timeout() const = 0;

    // Sends one message as it is; returns the count of bytes accepted, or -1 on failure.
    virtual qint64 write(const QByteArray& message) = 0;

    // Reads at most maxBytes of the current answer into out (replaced). The status is
    // kStatusTermChar when the answer ended within this read, kStatusMaxCount when maxBytes
    // were read and more of it waits, negative on failure (what arrived is kept in out).
    virtual std::int32_t readText(qsizetype maxBytes, QByteArray& out) = 0;

    // Reads at most count bytes of the current answer into out (replaced). The status is
    // kStatusSuccess when the answer ended within this read, kStatusMaxCount when count bytes
    // were read and more of it waits, negative on failure (what arrived is kept in out).
    virtual std::int32_t readBytes(qsizetype count, QByteArray& out) = 0;

    virtual void close() = 0;
};

// What the backends' sessions share: the I/O time-out kept here, and the two reads made by one
// read that gives endStatus when the answer ended within it.
class TimedVisaSession : public VisaSession {
  public:
    void setTimeout(qint64 milliseconds) override { timeoutMs_ = milliseconds; }
    qint64 timeout() const override { return timeoutMs_; }
    std::int32_t readText(qsizetype maxBytes, QByteArray& out) override {
        return read(maxBytes, out, kStatusTermChar);
    }
    std::int32_t readBytes(qsizetype count, QByteArray& out) override {
        return read(count, out, kStatusSuccess);
    }

  protected:
    virtual std::int32_t read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) = 0;

    qint64 timeoutMs_ = 2000;
};

}  // namespace transport
