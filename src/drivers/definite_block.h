#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// IEEE 488.2 definite-length blocks: "#", one digit n, n digits giving the byte count N, then
// N data bytes (the instruments add a line feed after them). Every count here comes from the
// instrument, so nothing is stored past the code array, whatever N says.

struct BlockHeader {
    int digits = 0;              // n
    std::int64_t announced = 0;  // N
    qsizetype dataOffset = 0;    // index of the first data byte: n + 2
};

// The header at the start of bytes; null when there is no "#", when n is 0 or not a digit, or
// when the count is missing or not a number.
std::optional<BlockHeader> parseBlockHeader(const QByteArray& bytes);

// Codes from a block read in one piece. Returns how many codes were stored into codes[0..]:
// the announced count, limited to the bytes that actually arrived and to the size of codes;
// 0 when the header is malformed.
int decodeByteBlock(const QByteArray& bytes, std::vector<std::int32_t>& codes);
// 16-bit words, least significant byte first (the driver asks for that order).
int decodeWordBlock(const QByteArray& bytes, std::vector<std::int32_t>& codes);

// A byte block read in chunks as they come (the DSO1000 sends it this way): the same header,
// recognised across chunk boundaries, then one code per data byte.
class ByteBlockStream {
  public:
    enum class State { SeekHash, DigitCount, ByteCount, Data, Done, Failed };

    // expected: the count assumed until the header gives the real one.
    ByteBlockStream(std::vector<std::int32_t>& codes, std::int64_t expected);

    // Called every 32 stored samples with the count stored so far.
    void onProgress(std::function<void(int)> progress) { progress_ = std::move(progress); }

    void feed(const QByteArray& chunk);

    State state() const { return state_; }
    bool done() const { return state_ == State::Done; }
    // The header's digit count or byte count was not a number.
    bool failed() const { return state_ == State::Failed; }
    // Samples stored (never more than the code array holds).
    int samples() const { return stored_; }
    // Samples that arrived, stored or not.
    std::int64_t received() const { return received_; }
    std::int64_t announced() const { return announced_; }
    // More samples arrived than the code array holds; the first ones were kept.
    bool truncated() const { return received_ > stored_; }

  private:
    std::vector<std::int32_t>& codes_;
    std::int64_t announced_;
    State state_ = State::SeekHash;
    int digits_ = 0;
    QByteArray count_;
    int stored_ = 0;
    std::int64_t received_ = 0;
    std::function<void(int)> progress_;
};
