#pragma once

#include <QDialog>

#include "export/csv_options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Options format CSV ": the CSV separator and decimal character, header suppression for the
// oscilloscope windows, and the multimeter's uncertainty choice. Made once, then kept.
class TOptionsCSVForm : public QDialog {
    Q_OBJECT
  public:
    // Reads the stored choices and applies them.
    explicit TOptionsCSVForm(QWidget* parent = nullptr);

    ChoixCSV choix() const;
    // OK: stores and applies the choices, then closes.
    void BitBtn1Click();

    QGroupBox* SepareRG;
    QRadioButton* separePython;
    QRadioButton* separeExcel;
    QCheckBox* DataCB;
    QComboBox* IncertCB;
    QPushButton* BitBtn1;

  private:
    QButtonGroup* separe_;
};

// The options window of the run, made (and its stored choices applied) on first use. The
// oscilloscope windows call it before writing a CSV file.
TOptionsCSVForm& optionsCSV();
// True once the window has been made.
bool optionsCSVCree();
