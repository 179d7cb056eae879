// Runs every parser of instrument answers over random and mutated inputs:
//   fuzz_parsers [--inputs N] [--seed S] [--target NAME] [FILE...]
// With files, each file is one input given to every target (to replay a failure).
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <random>

#include "parser_targets.h"

namespace {

// Bytes the parsers care about, so that random inputs reach past the first check.
const QByteArray kAlphabet = "#0123456789,. +-eE%<\n\rxXabfONUL";

QByteArray randomInput(std::mt19937_64& rng) {
    const int size = static_cast<int>(rng() % 2048);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = rng() % 4 == 0 ? static_cast<char>(rng()) : kAlphabet[rng() % kAlphabet.size()];
    return b;
}

QByteArray mutate(QByteArray b, std::mt19937_64& rng) {
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const qsizetype at = b.isEmpty() ? 0 : static_cast<qsizetype>(rng() % b.size());
        switch (rng() % 7) {
            case 0:  // flip a byte
                if (!b.isEmpty()) b[at] = static_cast<char>(rng());
                break;
            case 1:  // an alphabet character in place of another
                if (!b.isEmpty()) b[at] = kAlphabet[rng() % kAlphabet.size()];
                break;
            case 2:  // insert
                b.insert(at, QByteArray(1 + rng() % 16, kAlphabet[rng() % kAlphabet.size()]));
                break;
            case 3:  // delete a run
                b.remove(at, static_cast<qsizetype>(rng() % 32));
                break;
            case 4:  // duplicate a run
                b.insert(at, b.mid(at, static_cast<qsizetype>(rng() % 256)));
                break;
            case 5:  // cut
                b.truncate(at);
                break;
            case 6:  // a huge count where digits were
                if (at < b.size() && b[at] >= '0' && b[at] <= '9')
                    b.insert(at, QByteArray(1 + rng() % 12, '9'));
                break;
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long inputs = 4000;
    unsigned long long seed = 1;
    const char* only = nullptr;
    QList<QByteArray> files;
    for (int k = 1; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--inputs") && k + 1 < argc)
            inputs = std::atol(argv[++k]);
        else if (!std::strcmp(argv[k], "--seed") && k + 1 < argc)
            seed = std::strtoull(argv[++k], nullptr, 10);
        else if (!std::strcmp(argv[k], "--target") && k + 1 < argc)
            only = argv[++k];
        else
            files.append(argv[k]);
    }
    for (const fuzz::Target& t : fuzz::targets()) {
        if (only && std::strcmp(only, t.name) != 0) continue;
        if (!files.isEmpty()) {
            for (const QByteArray& name : files) {
                QFile f(QString::fromLocal8Bit(name));
                if (!f.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "cannot read %s\n", name.constData());
                    return 2;
                }
                t.run(f.readAll());
            }
            continue;
        }
        std::mt19937_64 rng(seed);
        for (const QByteArray& s : t.seeds) t.run(s);
        for (long i = 0; i < inputs; ++i) {
            const QByteArray input = i % 3 == 0 || t.seeds.isEmpty()
                                         ? randomInput(rng)
                                         : mutate(t.seeds[rng() % t.seeds.size()], rng);
            t.run(input);
        }
        std::printf("%-16s %lld inputs: no fault\n", t.name,
                    static_cast<long long>(inputs + t.seeds.size()));
    }
    return 0;
}
