/*
 * Builds the modal help dialog. A read-only text area holds fixed installation and troubleshooting
 * notes. One button asks the platform to open the vendor's download page, and another closes the
 * dialog by accepting it.
 */
#include "app/help_window.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/shell.h"

// Static, so it is shared by every help window and available without one.
const QUrl HelpWindow::kPageIOLibraries(QStringLiteral("https://www.keysight.com/find/iosuite"));

namespace {

// French text with accented characters, stored as UTF-8 bytes and converted by fromUtf8 when
// shown. Paragraphs are separated by blank lines in the text itself.
const char* const kNotes =
    "Oscilloscope DSO3000 (liaison USB directe)\n"
    "Le DSO3000 est lu par la bibliothèque libusb 0.1 (paquet libusb-0.1-4). Sans elle, le "
    "DSO3000 n'est pas proposé. L'utilisateur doit avoir le droit d'accès au périphérique USB "
    "(règle udev fournie avec le programme).\n\n"
    "Oscilloscopes DSO1000, DSO-X-2000, 1000 X et Rigol DS1000Z\n"
    "Ces appareils sont lus en USBTMC par libusb-1.0 (paquet libusb-1.0-0), avec la même règle "
    "udev. Sous Windows, installer la bibliothèque VISA (IO Libraries Suite d'Agilent/Keysight) "
    "avant de brancher l'appareil.\n\n"
    "Le GBF affiche REMOTE\n"
    "Appuyer sur la touche Local du GBF, ou l'éteindre et le rallumer, puis cliquer sur "
    "Connection.\n\n"
    "L'oscilloscope n'est pas reconnu\n"
    "Vérifier le câble USB, attendre la fin du démarrage de l'oscilloscope, le débrancher et le "
    "rebrancher, puis cliquer sur Connection. Le message en bas de la fenêtre principale indique "
    "la cause.\n\n"
    "Les lettres grecques s'obtiennent par Ctrl+G suivi de la lettre latine associée\n";

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Aide Agilent DSO"));
    setModal(true);
    resize(620, 420);
    auto* layout = new QVBoxLayout(this);
    texte = new QPlainTextEdit(this);
    texte->setReadOnly(true);
    // Read-only plain text: the notes can be selected and copied but not edited.
    texte->setPlainText(QString::fromUtf8(kNotes));
    layout->addWidget(texte);
    auto* buttons = new QHBoxLayout;
    auto* lien = new QPushButton(QStringLiteral("Lien vers IO Libraries Suite"), this);
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    buttons->addWidget(lien);
    buttons->addStretch(1);
    buttons->addWidget(fermer);
    layout->addLayout(buttons);
    connect(lien, &QPushButton::clicked, this, &HelpWindow::lienClick);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
}

// When the platform cannot open the page, a notice gives the address instead so the user can type
// it.
void HelpWindow::lienClick() {
    if (!platform::openUrl(kPageIOLibraries))
        platform::notify(QStringLiteral("Impossible d'accéder à ") + kPageIOLibraries.toString());
}
