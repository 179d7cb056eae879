/*
 * Reads and writes the CSV choices in the settings store and keeps the applied ones in one
 * function-local static that the three getters read. Until AppliqueOptions has run, the getters
 * return the Reglages defaults.
 */
#include "export/csv_options.h"

#include "platform/decimal.h"
#include "platform/settings_store.h"

const QString kCleOscilab = QStringLiteral("Oscilab/Oscilab");

namespace {

struct Reglages {
    char separateur = ',';
    bool dataOnly = false;
    int incertitude = 0;
};

Reglages& reglages() {
    static Reglages current;
    return current;
}

}  // namespace

ChoixCSV litChoixCSV() {
    const platform::SettingsStore store(kCleOscilab);
    ChoixCSV choix;
    choix.separe = store.readInt(QStringLiteral("CSV"), QStringLiteral("Separe"), 0);
    choix.data = store.readBool(QStringLiteral("CSV"), QStringLiteral("Data"), true);
    choix.composee = store.readInt(QStringLiteral("Stat"), QStringLiteral("Composee"), 0);
    // A stored -1 (none chosen) also comes back as 0 here, like any other value outside 0..1.
    if (choix.separe < 0 || choix.separe > 1) choix.separe = 0;
    if (choix.composee < 0 || choix.composee > 2) choix.composee = 0;
    return choix;
}

bool ecritChoixCSV(const ChoixCSV& choix) {
    platform::SettingsStore store(kCleOscilab);
    bool ok = store.write(QStringLiteral("CSV"), QStringLiteral("Separe"), choix.separe);
    // `&& ok` comes after the call so every write still runs after an earlier failure, and the
    // result reports whether any write failed.
    ok = store.write(QStringLiteral("CSV"), QStringLiteral("Data"), choix.data) && ok;
    ok = store.write(QStringLiteral("Stat"), QStringLiteral("Composee"), choix.composee) && ok;
    return ok;
}

void AppliqueOptions(const ChoixCSV& choix) {
    reglages().dataOnly = choix.data;
    reglages().incertitude = choix.composee;
    // A separe outside 0 and 1, such as -1, leaves both the field separator and the platform
    // decimal separator as they were, while dataOnly and the uncertainty choice are still applied.
    switch (choix.separe) {
        case 0:
            reglages().separateur = ',';
            platform::setDecimalSeparator('.');
            break;
        case 1:
            reglages().separateur = ';';
            platform::setDecimalSeparator(',');
            break;
        default:
            break;
    }
}

char separateurCSV() {
    return reglages().separateur;
}

bool dataOnly() {
    return reglages().dataOnly;
}

int incertitudeComposee() {
    return reglages().incertitude;
}
