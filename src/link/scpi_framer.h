#pragma once

#include <QtGlobal>

namespace transport {

// Finds where an instrument's answer ends in a byte stream without end-of-message marks (a
// raw SCPI socket): at a line feed, except inside an IEEE 488.2 definite-length block
// (#<n><length><data>) opening the answer, whose data may hold any byte.
class ScpiFramer {
  public:
    // Takes the next byte; true when it ends the answer.
    bool feed(char c);
    void reset() { state_ = State::Start; }

  private:
    enum class State { Start, Text, Hash, Digits, Data };
    State state_ = State::Start;
    int digitsLeft_ = 0;
    qint64 dataLeft_ = 0;
};

}  // namespace transport
