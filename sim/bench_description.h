#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "sim/physics.h"

// The text that describes a simulated bench: comma-separated words, models first or in any
// order, e.g. "dsox2002a,33220a,rc-lowpass" or "ds1054z,33220a,rlc-bandpass,r=47,noise=5m".
namespace sim {

enum class ModelKind {
    DsoX2002A,
    DsoX2002ANoWgen,  // the same scope without the built-in generator's licence
    DsoX1102G,
    Dso1002A,
    Ds1054Z,
    Ds1104ZS,  // a DS1000Z-S: the DS1000Z with its signal source
    Dso3062A,
    Generator33220A
};

struct BenchDescription {
    std::vector<ModelKind> models;  // in the order written
    BenchPhysics physics;           // circuit, components, noise and seed
};

// False, with a French explanation, on an unknown word, a bad value or a bench without any
// instrument.
bool parseBenchDescription(const QString& text, BenchDescription* out, QString* error);

// Every word and option a description may hold ("r=<ohms>" and the like for the values).
QStringList benchDescriptionWords();

}  // namespace sim
