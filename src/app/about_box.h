#pragma once

#include <QDialog>

// "A propos": the program's version, the instruments it was tried with and its credits.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);
};
