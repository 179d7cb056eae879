#pragma once

#include <cstdint>

// The working mode whose window is in use. mPhase exists for the mode windows; the main window
// never sets it.
enum Tmode : std::uint8_t { mNone = 0, mOsc = 1, mMult = 2, mBode = 3, mPhase = 4 };
