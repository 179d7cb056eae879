#pragma once

#include <cstdint>

// Read and write statuses as the readers see them. They follow VISA COM's HRESULT form of the
// VISA completion codes (VI_SUCCESS_TERM_CHAR 0x3FFF0005 becomes 0x00040005, VI_ERROR_TMO
// 0xBFFF0015 becomes 0x80040015, ...): zero is success, a positive value a success with a
// warning, a negative value an error. Every backend reports through these values only.
namespace transport {

constexpr std::int32_t kStatusSuccess = 0;
// The read ended because the instrument's answer was complete (termination character, USBTMC
// end-of-message, end of the simulated answer). The waveform readers stop on this value.
constexpr std::int32_t kStatusTermChar = 0x00040005;
// The read stopped because the requested count was reached; more of the answer is waiting.
constexpr std::int32_t kStatusMaxCount = 0x00040006;
constexpr std::int32_t kStatusInvalidObject = static_cast<std::int32_t>(0x8004000Eu);
constexpr std::int32_t kStatusTimeout = static_cast<std::int32_t>(0x80040015u);
constexpr std::int32_t kStatusIoError = static_cast<std::int32_t>(0x8004003Eu);
constexpr std::int32_t kStatusConnectionLost = static_cast<std::int32_t>(0x800400A6u);

}  // namespace transport
