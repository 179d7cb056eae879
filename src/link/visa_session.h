#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>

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

}  // namespace transport
