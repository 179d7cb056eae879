#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Sample index of an acquisition record (0..65535). Arithmetic on it wraps like the 16-bit
// value it is: an empty record has fin = 65535.
using indiceVecteurOsc = std::uint16_t;

// Channel number, 1 or 2.
using indiceVoieOsc = int;

// Every channel keeps room for this many sample codes; no reader stores past it.
inline constexpr int kSamplesPerChannel = 65536;

// Which record of the oscilloscope to read.
enum TLectureWav : std::uint8_t { wScreen = 0, wMemory = 1, wMaxPeak = 2, wMinPeak = 3 };

// State of one sample code.
enum Terreur : std::uint8_t { erNo = 0, erLow = 1, erHigh = 2, erHole = 3 };

// Sample coding of an acquisition (the value of `codage`).
inline constexpr int kCodageOctet = 17;  // one byte per sample: 0 clipped low, 255 clipped high
inline constexpr int kCodageMot = 18;    // 16-bit words: 0 hole, 1 clipped low, 65535 clipped high

// One channel of an acquisition: raw codes and the scaling that turns them into volts.
// The formula that uses Origine, Increment and Reference depends on the family (see
// sample_decoding.h); for the Rigol DS1000Z Origine is in codes, elsewhere in volts.
class TvoieOsc {
  public:
    explicit TvoieOsc(indiceVoieOsc numero = 1);

    // Left by the phase computed from samples: mid-range, smallest and largest code.
    std::int32_t valeurMoy = 0;
    std::int32_t valeurMin = 0;
    std::int32_t valeurMax = 0;

    QString Nom;  // "V1", "V2"
    bool active = false;
    QString nomUnite;  // "V"
    QString Signif;    // "Tension voie 1"

    double Origine = 0.0;
    double Increment = 0.0;  // volts per code
    double Reference = 0.0;  // codes

    // Always kSamplesPerChannel entries; codes past the last acquisition keep older values.
    std::vector<std::int32_t> valeurInt;

    // Code i, or 0 outside the array (an index coming from a count the instrument sent).
    std::int32_t code(int i) const {
        return i >= 0 && i < kSamplesPerChannel ? valeurInt[static_cast<std::size_t>(i)] : 0;
    }
};

// The two channels of an acquisition, indexed 1 and 2 as the instrument numbers them.
class VoiesOsc {
  public:
    VoiesOsc() : voies_{TvoieOsc(1), TvoieOsc(2)} {}

    // voie outside 1..2 is a programming error; it is clamped so it never reads past the pair.
    TvoieOsc& operator[](indiceVoieOsc voie) { return voies_[index(voie)]; }
    const TvoieOsc& operator[](indiceVoieOsc voie) const { return voies_[index(voie)]; }

  private:
    static std::size_t index(indiceVoieOsc voie) { return voie == 2 ? 1 : 0; }
    std::array<TvoieOsc, 2> voies_;
};

// The time axis of the last acquisition: seconds = i * Increment + Origine.
class TvoieTemps {
  public:
    QString Nom = QStringLiteral("t");
    QString nomUnite = QStringLiteral("s");
    QString Signif = QStringLiteral("temps");
    double Origine = 0.0;    // seconds of sample 0
    double Increment = 0.0;  // seconds per sample
    double Reference = 0.0;  // kept from the preamble, not used by the conversion
};
