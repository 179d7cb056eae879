#pragma once

#include <cstdint>

// The oscilloscope's time-base mode.
enum TTimeMode : std::uint8_t { tmMain = 0, tmWindow = 1, tmXY = 2, tmRoll = 3 };
