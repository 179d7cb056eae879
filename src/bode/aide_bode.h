#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// The help window of the Bode windows: how to wire the circuit and run a sweep. It stays on
// top of the program's windows and is shown modally.
class TAideBodeForm : public QDialog {
    Q_OBJECT
  public:
    explicit TAideBodeForm(QWidget* parent = nullptr);

    // The memo's lines, in order (some end with a blank, one is a single blank).
    static QStringList lignes();

    QPlainTextEdit* Memo = nullptr;
};
