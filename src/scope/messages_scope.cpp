/*
 * Asks a Yes/No/Cancel question. Setting an empty responder returns the installed one, which is
 * put back at once, so the responder is read without being changed. No and Cancel both give false.
 */
#include "scope/messages_scope.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/dialogs.h"

bool confirmeTitre(const QString& titre, const QString& question) {
    platform::DialogResponder actuel = platform::setDialogResponder({});
    platform::setDialogResponder(actuel);
    if (actuel) return actuel(platform::DialogKind::Question, question);
    return QMessageBox::question(QApplication::activeWindow(), titre, question,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}
