/*
 * Builds the modal "A propos" dialog. A computer icon at the top left stands beside a column of
 * fixed text lines. The column ends with an OK button that accepts the dialog.
 */
#include "app/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("A propos"));
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    for (const char* text :
         {"Acquisition par Agilent DSO 1000,2000,3000 USB ; Rigol", "Version 3.07  du 02/10/2017",
          "Agilent DSO-X-2000 ; Agilent GBF 33220", "Utilise VisaComLib 3.0 et LibUSB",
          "Testé avec  IO Lib suite Agilent 17.3 et 18",
          "Oscilab : acquisition et export vers Tracella pour les travaux pratiques",
          "Contact : l'équipe Oscilab de votre établissement"}) {
        // The literals hold accented characters in UTF-8, hence fromUtf8. Each label is parented
        // to the dialog, which owns it.
        texts->addWidget(new QLabel(QString::fromUtf8(text), this));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    texts->addWidget(buttons);
    layout->addLayout(texts);
}
