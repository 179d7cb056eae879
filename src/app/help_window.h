#pragma once

#include <QDialog>
#include <QUrl>

class QPlainTextEdit;

// "Aide Agilent DSO": installation notes and the Ctrl+G convention for Greek letters.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    static const QUrl kPageIOLibraries;

    // "Lien vers IO Libraries Suite": opens the vendor's download page.
    void lienClick();

    QPlainTextEdit* texte;
};
