/*
 * Reads the --simulation option from the command line and, when it names a valid bench, builds
 * that bench, makes it the active one and registers the simulated backend with the link. The
 * destructor undoes both steps.
 */
#include "app/simulation.h"

#include "sim/bench.h"
#include "simlink/simulated_link.h"

namespace {

const QString kOption = QStringLiteral("--simulation=");

}  // namespace

QString descriptionSimulation(const QStringList& arguments) {
    // mid(1) skips the program's name, and the first argument that matches wins.
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(kOption)) return argument.mid(kOption.size());
        // A bare --simulation gives an empty but non-null string, so depuisArguments reports a
        // missing description instead of treating the option as absent.
        if (argument == QStringLiteral("--simulation")) return QStringLiteral("");
    }
    return {};
}

BancSimule::BancSimule() = default;

BancSimule::~BancSimule() {
    // Without a bench nothing was registered, so there is nothing to undo.
    if (bench_ == nullptr) return;
    simlink::unregisterSimulatedBackend();
    // The active bench is cleared only while it is still this one.
    if (sim::activeBench() == bench_.get()) sim::setActiveBench(nullptr);
}

bool BancSimule::depuisArguments(const QStringList& arguments, QString* erreur) {
    const QString description = descriptionSimulation(arguments);
    // A null string means the option is absent: success with no bench.
    if (description.isNull()) return true;
    const QString mots = sim::Bench::knownWords().join(QStringLiteral(", "));
    if (description.trimmed().isEmpty()) {
        *erreur = QStringLiteral(
                      "L'option --simulation demande la description d'un banc, par "
                      "exemple --simulation=dsox2002a,33220a,rc-lowpass (mots "
                      "possibles : %1).")
                      .arg(mots);
        return false;
    }
    QString raison;
    bench_ = sim::Bench::fromDescription(description, &raison);
    if (bench_ == nullptr) {
        *erreur = QStringLiteral(
                      "Description du banc simulé non valable : « %1 ». %2\nMots "
                      "possibles : %3.")
                      .arg(description, raison, mots);
        return false;
    }
    sim::setActiveBench(bench_.get());
    simlink::registerSimulatedBackend();
    return true;
}
