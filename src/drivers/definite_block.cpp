/*
 * Reads IEEE 488.2 definite-length blocks into sample codes, either whole or chunk by chunk. The
 * one-piece decoders share parseBlockHeader and store at most the smallest of the announced count,
 * the bytes present and the code array's size. ByteBlockStream keeps its parsing state between
 * feed calls, so a header split across chunks is still read. Each path writes codes from index 0
 * and never past the end of the caller's vector.
 */
#include "drivers/definite_block.h"

#include <algorithm>

namespace {

// Rejects the empty text, so a missing count is not read as 0.
bool allDigits(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Room for codes, in samples.
qsizetype capacity(const std::vector<std::int32_t>& codes) {
    return static_cast<qsizetype>(codes.size());
}

}  // namespace

// Example: "#3120..." gives digits 3, announced 120 and dataOffset 5. The size test before mid
// makes sure all n count digits are present.
std::optional<BlockHeader> parseBlockHeader(const QByteArray& bytes) {
    if (bytes.size() < 2 || bytes[0] != '#') return std::nullopt;
    const char d = bytes[1];
    if (d < '1' || d > '9') return std::nullopt;
    BlockHeader h;
    h.digits = d - '0';
    if (bytes.size() < 2 + h.digits) return std::nullopt;
    const QByteArray count = bytes.mid(2, h.digits);
    if (!allDigits(count)) return std::nullopt;
    h.announced = count.toLongLong();
    h.dataOffset = 2 + h.digits;
    return h;
}

int decodeByteBlock(const QByteArray& bytes, std::vector<std::int32_t>& codes) {
    const std::optional<BlockHeader> h = parseBlockHeader(bytes);
    if (!h) return 0;
    // The announced count is capped by the bytes actually present and by the room in codes, so a
    // short or lying header cannot index past either buffer.
    const qsizetype n = std::min(
        {static_cast<qsizetype>(h->announced), bytes.size() - h->dataOffset, capacity(codes)});
    for (qsizetype k = 0; k < n; ++k)
        codes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bytes[h->dataOffset + k]);
    return static_cast<int>(std::max<qsizetype>(n, 0));
}

int decodeWordBlock(const QByteArray& bytes, std::vector<std::int32_t>& codes) {
    const std::optional<BlockHeader> h = parseBlockHeader(bytes);
    if (!h) return 0;
    // An odd announced count or an odd leftover drops its last half-word: announced 5 gives 2
    // words.
    const qsizetype n = std::min({static_cast<qsizetype>(h->announced / 2),
                                  (bytes.size() - h->dataOffset) / 2, capacity(codes)});
    for (qsizetype k = 0; k < n; ++k) {
        const auto low = static_cast<std::uint8_t>(bytes[h->dataOffset + 2 * k]);
        const auto high = static_cast<std::uint8_t>(bytes[h->dataOffset + 2 * k + 1]);
        // Least significant byte first: bytes 0x34 then 0x12 give 0x1234, that is 4660.
        codes[static_cast<std::size_t>(k)] = low | (high << 8);
    }
    return static_cast<int>(std::max<qsizetype>(n, 0));
}

// announced_ holds the caller's estimate until the header's count replaces it.
ByteBlockStream::ByteBlockStream(std::vector<std::int32_t>& codes, std::int64_t expected)
    : codes_(codes), announced_(expected) {}

// The state lives in the object, so the header and data may arrive split over any number of calls.
void ByteBlockStream::feed(const QByteArray& chunk) {
    for (qsizetype k = 0; k < chunk.size(); ++k) {
        const char c = chunk[k];
        switch (state_) {
            case State::SeekHash:
                // Bytes before the "#" are skipped.
                if (c == '#') state_ = State::DigitCount;
                break;
            case State::DigitCount:
                if (c < '0' || c > '9') {
                    state_ = State::Failed;
                    return;
                }
                digits_ = c - '0';
                count_.clear();
                // "#0" would be an indefinite-length block: it has no count to read.
                state_ = digits_ == 0 ? State::Failed : State::ByteCount;
                if (failed()) return;
                break;
            case State::ByteCount:
                count_.append(c);
                // count_ takes exactly digits_ characters, whatever chunks they come in, before
                // they are checked.
                if (count_.size() == digits_) {
                    if (!allDigits(count_)) {
                        state_ = State::Failed;
                        return;
                    }
                    announced_ = count_.toLongLong();
                    // A count of 0 goes straight to Done, so no byte is taken as data.
                    state_ = announced_ > 0 ? State::Data : State::Done;
                }
                break;
            case State::Data:
                // Bytes beyond the code array are counted but not stored; received_ then exceeds
                // stored_ and truncated() reports it.
                if (stored_ < capacity(codes_)) {
                    codes_[static_cast<std::size_t>(stored_)] = static_cast<std::uint8_t>(c);
                    ++stored_;
                    if (progress_ && stored_ % 32 == 0) progress_(stored_);
                }
                ++received_;
                // Once the announced count is reached, every later byte is ignored, including the
                // trailing line feed.
                if (received_ >= announced_) state_ = State::Done;
                break;
            case State::Done:
            case State::Failed:
                return;
        }
    }
}
