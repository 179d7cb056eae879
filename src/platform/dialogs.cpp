/*
 * Each question and notice goes first to the installed responder, if any, otherwise to a modal
 * QMessageBox on the active window, titled by applicationTitle. The responder and the title are
 * function-local statics shared by all calls.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace platform {
namespace {

DialogResponder& responder() {
    static DialogResponder current;
    return current;
}

QString& title() {
    static QString current;
    return current;
}

QWidget* parentWindow() {
    return QApplication::activeWindow();
}

}  // namespace

bool askYesNo(const QString& question) {
    // Reply converts to true only for Yes, so a Cancel reply counts as No; the real box has Yes as
    // its default button.
    if (responder()) return responder()(DialogKind::Question, question);
    return QMessageBox::question(parentWindow(), applicationTitle(), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

Answer askYesNoCancel(const QString& question) {
    if (responder()) return responder()(DialogKind::QuestionWithCancel, question).answer;
    switch (QMessageBox::question(parentWindow(), applicationTitle(), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

void notify(const QString& text) {
    if (responder()) {
        // The reply to a notice or warning is ignored.
        responder()(DialogKind::Notice, text);
        return;
    }
    QMessageBox::information(parentWindow(), applicationTitle(), text);
}

void warn(const QString& text) {
    if (responder()) {
        responder()(DialogKind::Warning, text);
        return;
    }
    QMessageBox::warning(parentWindow(), applicationTitle(), text);
}

void setApplicationTitle(const QString& newTitle) {
    title() = newTitle;
}

QString applicationTitle() {
    // Setting an empty title brings back the application's name.
    return title().isEmpty() ? QApplication::applicationName() : title();
}

DialogResponder setDialogResponder(DialogResponder newResponder) {
    // std::exchange returns the old responder, so a test can put it back when done.
    return std::exchange(responder(), std::move(newResponder));
}

}  // namespace platform
