#include "drivers/hex_text_stream.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void HexTextStream::feed(const QByteArray& chunk) {
    for (const char c : chunk) {
        if (ended_) return;
        if (c == '\r' || c == '\n') {
            endToken();
            ended_ = true;
        } else if (c == ' ') {
            endToken();
        } else if (token_.size() < 16) {
            // A token never needs more than its first four characters; the cap keeps a
            // garbage answer without blanks from growing one without bound.
            token_.append(c);
        }
    }
}

void HexTextStream::finish() {
    if (!ended_) endToken();
    ended_ = true;
}

void HexTextStream::endToken() {
    const QByteArray token = token_;
    token_.clear();
    if (token.size() < 4) return;
    const int high = hexDigit(token[2]);
    const int low = hexDigit(token[3]);
    if (high < 0 || low < 0) {
        ++bad_;
        return;
    }
    ++received_;
    if (stored_ < static_cast<int>(codes_.size())) {
        codes_[static_cast<std::size_t>(stored_)] = high * 16 + low;
        ++stored_;
        if (progress_ && stored_ % 32 == 0) progress_(stored_);
    }
}
