#pragma once

#include <QByteArray>
#include <QList>

// One fuzz target per parser of instrument answers. Each takes any bytes; it must neither
// crash nor read or write out of bounds (the sanitizer build checks), and it checks the bounds
// the parser promises, calling std::abort() when one is broken.
namespace fuzz {

struct Target {
    const char* name;
    void (*run)(const QByteArray& input);
    // Well-formed answers the mutations start from.
    QList<QByteArray> seeds;
};

QList<Target> targets();

}  // namespace fuzz
