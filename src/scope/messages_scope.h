#pragma once

#include <QString>

// The message boxes of the oscilloscope windows.

// A question with a title of its own and the buttons Yes, No and Cancel; true only for Yes.
// Goes through the program's dialog responder when one is installed (tests).
bool confirmeTitre(const QString& titre, const QString& question);
