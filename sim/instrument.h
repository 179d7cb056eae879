#pragma once

#include <QByteArray>
#include <cstdint>

// A simulated instrument as a transport sees it. Time is simulated: an answer is ready as soon
// as the query that asks for it has been received; faults (silence, truncation, ...) are set
// on the instrument itself by the bench.
namespace sim {

// Message-based instruments (USBTMC, raw socket): SCPI text in, answers and blocks out.
class MessageInstrument {
  public:
    virtual ~MessageInstrument() = default;

    // One complete host message as it came over the wire (terminator included if the host sent
    // one). It may hold several program units separated by ';' or line feeds.
    virtual void receive(const QByteArray& message) = 0;

    // Takes at most maxBytes of the bytes waiting in the output queue (empty when none wait).
    virtual QByteArray takeOutput(qsizetype maxBytes) = 0;
    virtual qsizetype pendingOutput() const = 0;

    // Device clear: input and output queues are emptied, the state is kept.
    virtual void deviceClear() = 0;

    // False once the bench has "unplugged" the instrument: every transfer then fails.
    virtual bool connected() const = 0;
};

// The DSO3000 family's vendor protocol on endpoint 0 (request type 0xC0):
//   request 1, value = one character of the command (the command ends with a carriage return);
//   request 0, value 0, length 1: one byte, the count of answer bytes waiting (0..255);
//   request 0, value 1, length n: up to n answer bytes (at most 255 per transfer).
class ControlInstrument {
  public:
    virtual ~ControlInstrument() = default;

    // Returns the number of bytes placed in data (0 for an OUT-style request), or a negative
    // value for a failed transfer, as libusb 0.1's usb_control_msg does.
    virtual int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                        std::uint16_t index, char* data, int length) = 0;

    virtual bool connected() const = 0;
};

}  // namespace sim
