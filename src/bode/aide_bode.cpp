/*
 * Builds a help dialog with a read-only text area, filled with lignes() joined by newlines, above
 * a right-aligned "Fermer" button that accepts the dialog.
 */
#include "bode/aide_bode.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAideBodeForm::TAideBodeForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("AideBodeForm"));
    // Keeps the help above the Bode window it is opened from.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    // Without wrapping, each entry of lignes() stays on its own line, and long ones scroll
    // sideways.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Each QString() entry becomes an empty line, separating the paragraphs.
    Memo->setPlainText(lignes().join(QLatin1Char('\n')));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(fermer);
    // Given this as parent, the column becomes the dialog's layout and holds the button row
    // beneath the memo.
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(Memo);
    colonne->addLayout(boutons);
    resize(720, 360);
}

// Some sentences are split across several entries, so they show on separate lines.
QStringList TAideBodeForm::lignes() {
    return {
        QStringLiteral("Acquisition d'un diagramme de Bode"),
        QString(),
        QStringLiteral("Brancher l'entrée sur CH1, la sortie sur CH2."),
        QStringLiteral(
            "Dans le panneau à droite, régler la tension du GBF et les fréquences mini et maxi."),
        QString(),
        QStringLiteral("Le bas du panneau à droite n'est utile que si vous faites varier un "
                       "paramètre du circuit, cela "),
        QStringLiteral("permettra"),
        QStringLiteral("de distinguer les pages dans Tracella."),
        QStringLiteral(" "),
        QStringLiteral("Vous pouvez déplacer le curseur en bas pour faire une étude rapide du "
                       "comportement. "),
        QString(),
        QStringLiteral("En cours d'acquisition, s'il y a un problème, de saturation par exemple, "
                       "cliquer sur \"Arrêter\", "),
        QStringLiteral("effectuer "),
        QStringLiteral("les réglages nécessaires (tension du GBF par exemple), supprimer le point "
                       "incorrect par \"Défaire\""),
        QStringLiteral("puis relancer l'acquisition. "),
    };
}
