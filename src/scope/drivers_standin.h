#pragma once

// Temporary: the few record names of the drivers layer that the trace view reads, until the
// drivers layer lands its own headers.
#include <cstdint>

enum Terreur : std::uint8_t { erNo = 0, erLow = 1, erHigh = 2, erHole = 3 };
inline constexpr int kSamplesPerChannel = 65536;
inline constexpr int kCodageOctet = 17;
inline constexpr int kCodageMot = 18;
