#pragma once

#include <QByteArray>
#include <optional>

// The ten fields of an oscilloscope's waveform preamble (":WAV:PRE?"): format, type, points,
// count, X increment, X origin, X reference, Y increment, Y origin, Y reference. Format and
// type are not kept: the driver chooses them itself before reading.
struct WaveformPreamble {
    int points = 0;
    int count = 0;
    double xIncrement = 0.0;
    double xOrigin = 0.0;
    double xReference = 0.0;
    double yIncrement = 0.0;
    double yOrigin = 0.0;
    double yReference = 0.0;
};

// Null when the points or the count field is not an integer (that ends an acquisition); a real
// field that does not read gives NaN.
std::optional<WaveformPreamble> parseWaveformPreamble(const QByteArray& answer);
