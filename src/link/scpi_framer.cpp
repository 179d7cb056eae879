/*
 * Finds the end of one instrument answer, one byte at a time, on a stream that has no
 * end-of-message marks. A line feed ends the answer, except inside a definite-length block that
 * opens it. For example, "#15AB\nCD\n" goes Hash, then Digits (dataLeft_ = 5), then Data for five
 * bytes, then Text. The line feed inside the data is skipped, and only the final one returns true.
 */
#include "link/scpi_framer.h"

namespace transport {

bool ScpiFramer::feed(char c) {
    switch (state_) {
        case State::Start:
            if (c == '#') {
                state_ = State::Hash;
                return false;
            }
            // Any other first byte makes the whole answer plain text.
            state_ = State::Text;
            break;
        case State::Hash:
            if (c >= '1' && c <= '9') {
                digitsLeft_ = c - '0';
                dataLeft_ = 0;
                state_ = State::Digits;
                return false;
            }
            // "#0" (indefinite length) or no block at all: a line feed ends it.
            state_ = State::Text;
            break;
        case State::Digits:
            if (c >= '0' && c <= '9') {
                dataLeft_ = dataLeft_ * 10 + (c - '0');
                // A zero length such as "#10" goes straight to Text, since there is no data to
                // skip.
                if (--digitsLeft_ == 0) state_ = dataLeft_ > 0 ? State::Data : State::Text;
                return false;
            }
            state_ = State::Text;
            break;
        case State::Data:
            // A line feed counted here is data, so it never ends the answer.
            if (--dataLeft_ == 0) state_ = State::Text;
            return false;
        case State::Text:
            break;
    }
    if (c != '\n') return false;
    // Returning to Start lets the next answer open with its own block.
    state_ = State::Start;
    return true;
}

}  // namespace transport
