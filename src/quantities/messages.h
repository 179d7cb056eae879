#pragma once

#include <QString>

// Modal message boxes of the program (through the platform dialogs, which tests answer).

// A question with the buttons Yes and No; true only for Yes.
bool confirmer(const QString& question);
// A notice with the button OK.
void informer(const QString& texte);
