/*
 * Parses the comma-separated bench description into a BenchDescription and lists the words it
 * accepts. Each word is checked against the model table and then the circuit table. Anything else
 * must be a key=value option. Seed is read as an unsigned integer; r, c, l and noise are read as
 * numbers. Parsing stops at the first bad word. The output is written only when the whole text
 * parses and names at least one model.
 */
#include "sim/bench_description.h"

#include <cmath>

#include "sim/numbers.h"

namespace sim {

namespace {

struct ModelWord {
    const char* word;
    ModelKind kind;
};

const ModelWord kModels[] = {
    {"dsox2002a", ModelKind::DsoX2002A}, {"dsox2002a-nowgen", ModelKind::DsoX2002ANoWgen},
    {"dsox1102g", ModelKind::DsoX1102G}, {"dso1002a", ModelKind::Dso1002A},
    {"ds1054z", ModelKind::Ds1054Z},     {"ds1104zs", ModelKind::Ds1104ZS},
    {"dso3062a", ModelKind::Dso3062A},   {"33220a", ModelKind::Generator33220A},
};

struct CircuitWord {
    const char* word;
    CircuitKind kind;
};

const CircuitWord kCircuits[] = {
    {"rc-lowpass", CircuitKind::RcLowPass},
    {"rc-highpass", CircuitKind::RcHighPass},
    {"rlc-bandpass", CircuitKind::RlcBandPass},
};

// These option spellings are used only in the list of known words, never for matching.
const char* const kOptions[] = {"r=<ohms>", "c=<farads>", "l=<henries>", "noise=<volts rms>",
                                "seed=<integer>"};

}  // namespace

QStringList benchDescriptionWords() {
    QStringList words;
    for (const ModelWord& m : kModels) words << QString::fromLatin1(m.word);
    for (const CircuitWord& c : kCircuits) words << QString::fromLatin1(c.word);
    for (const char* o : kOptions) words << QString::fromLatin1(o);
    return words;
}

bool parseBenchDescription(const QString& text, BenchDescription* out, QString* error) {
    BenchDescription d;
    // Every failure adds the full list of known words to the reason, so the message shows what
    // would have been accepted.
    const auto fail = [&](const QString& why) {
        *error = why + QStringLiteral(" (mots connus : ") + benchDescriptionWords().join(", ") +
                 QStringLiteral(")");
        return false;
    };
    // Empty items such as ",," are skipped, and the trim below drops items that hold only spaces,
    // so "dsox2002a, ,33220a" names two models.
    for (const QString& raw : text.split(',', Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed().toLower();
        if (word.isEmpty()) continue;
        bool known = false;
        // Each occurrence of a model word adds one instrument, so "33220a,33220a" gives two
        // generators; a repeated circuit word simply sets the same kind again, and the last one
        // written wins.
        for (const ModelWord& m : kModels) {
            if (word == QLatin1String(m.word)) {
                d.models.push_back(m.kind);
                known = true;
            }
        }
        for (const CircuitWord& c : kCircuits) {
            if (word == QLatin1String(c.word)) {
                d.physics.circuit.kind = c.kind;
                known = true;
            }
        }
        if (known) continue;
        const qsizetype eq = word.indexOf('=');
        // No '=' (index −1) or a leading '=' (index 0) leaves no key, so the word is unknown.
        if (eq <= 0) {
            return fail(QStringLiteral("Mot inconnu dans la description du banc simulé : « %1 »")
                            .arg(raw.trimmed()));
        }
        const QString key = word.left(eq);
        const QByteArray valueText = word.mid(eq + 1).toLatin1();
        // The seed is parsed with plain integer rules rather than as a SCPI number, so a value
        // that is not all digits is rejected.
        if (key == QLatin1String("seed")) {
            bool ok = false;
            const qulonglong seed = valueText.toULongLong(&ok);
            if (!ok) return fail(QStringLiteral("Graine invalide : « %1 »").arg(raw.trimmed()));
            d.physics.seed = seed;
            continue;
        }
        const std::optional<double> value = parseScpiNumber(valueText);
        const bool noise = key == QLatin1String("noise");
        // The value is checked before the key is: "noise=0" passes, "r=0" or "c=-1" fails, and
        // "x=-1" is reported as a bad value rather than an unknown word.
        if (!value || !std::isfinite(*value) || *value < 0 || (!noise && *value == 0)) {
            return fail(
                QStringLiteral("Valeur invalide dans la description du banc simulé : « %1 »")
                    .arg(raw.trimmed()));
        }
        if (key == QLatin1String("r")) {
            d.physics.circuit.resistance = *value;
        } else if (key == QLatin1String("c")) {
            d.physics.circuit.capacitance = *value;
        } else if (key == QLatin1String("l")) {
            d.physics.circuit.inductance = *value;
        } else if (noise) {
            d.physics.noiseRms = *value;
        } else {
            // A well-formed value under an unrecognised key, such as "x=5", ends up here.
            return fail(QStringLiteral("Mot inconnu dans la description du banc simulé : « %1 »")
                            .arg(raw.trimmed()));
        }
    }
    // A text made only of circuit words and options still fails, because a bench needs at least
    // one instrument.
    if (d.models.empty()) {
        return fail(QStringLiteral("La description du banc simulé ne nomme aucun appareil"));
    }
    *out = d;
    return true;
}

}  // namespace sim
