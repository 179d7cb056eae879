/*
 * Thin forwards of the message functions to the platform dialogs.
 */
#include "quantities/messages.h"

#include "platform/dialogs.h"

bool confirmer(const QString& question) {
    return platform::askYesNo(question);
}

void informer(const QString& texte) {
    platform::notify(texte);
}
