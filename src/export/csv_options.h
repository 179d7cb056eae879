#pragma once

#include <QString>

// The choices of the CSV options that the rest of the program reads: the CSV field separator,
// whether the oscilloscope windows write header lines, and how the multimeter folds the spread
// of repeated readings into its uncertainty. The decimal separator they also set is the
// platform's (platform/decimal.h).

// The settings key of the program; the CSV choices are in its sections "CSV" and "Stat".
extern const QString kCleOscilab;

// What the options window shows and stores.
struct ChoixCSV {
    int separe = 0;    // 0: "," and "." (Python); 1: ";" and "," (Excel); -1: none chosen
    bool data = true;  // "Données numériques uniquement"
    int composee = 0;  // 0 "Constructeur", 1 "Ecart-type sur la moyenne", 2 "Ecart-type"
};

// Reads the stored choices; missing or unreadable values take their defaults, and values out
// of range are brought back into it.
ChoixCSV litChoixCSV();
// Stores the choices; false when the store could not be written.
bool ecritChoixCSV(const ChoixCSV& choix);

// Makes the choices the process-wide settings.
void AppliqueOptions(const ChoixCSV& choix);

// The process-wide settings. Before any options are applied: ",", no header suppression
// (false), uncertainty choice 0.
char separateurCSV();
bool dataOnly();
int incertitudeComposee();
