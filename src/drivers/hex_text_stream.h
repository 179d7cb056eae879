#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

// The DSO3000's waveform answer: space-separated tokens "0xHH", one per sample, in chunks of at
// most 255 bytes, ended by a carriage return or a line feed. Characters 3 and 4 of a token are
// its two hexadecimal digits; a shorter token is dropped; a token whose digits are not
// hexadecimal is counted as bad and skipped. A complete token just before the end of the data
// is kept. Nothing is stored past the code array.
class HexTextStream {
  public:
    explicit HexTextStream(std::vector<std::int32_t>& codes) : codes_(codes) {}

    // Called every 32 stored samples with the count stored so far.
    void onProgress(std::function<void(int)> progress) { progress_ = std::move(progress); }

    void feed(const QByteArray& chunk);
    // The answer is over (nothing more came): a pending complete token is stored.
    void finish();

    // A carriage return or line feed has ended the data; further text is ignored.
    bool ended() const { return ended_; }
    int samples() const { return stored_; }
    std::int64_t received() const { return received_; }
    int badTokens() const { return bad_; }
    bool truncated() const { return received_ > stored_; }

  private:
    void endToken();

    std::vector<std::int32_t>& codes_;
    QByteArray token_;
    bool ended_ = false;
    int stored_ = 0;
    std::int64_t received_ = 0;
    int bad_ = 0;
    std::function<void(int)> progress_;
};
