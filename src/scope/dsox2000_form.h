#pragma once

#include <QMainWindow>
#include <functional>

#include "platform/unsaved_work.h"
#include "scope/export_dsox.h"
#include "scope/grapheosc.h"
#include "scope/oscillo_dsox.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class ZoneTrace;

// The CSV choices the window's files follow.
struct OptionsCsvDSOX {
    char separateur = ',';
    bool dataOnly = false;
};

// The oscilloscope window of the InfiniiVision and Rigol DS1000Z families: reads channels 1 and
// 2 on demand, shows them, and hands them to Tracella or to a CSV file.
class TDSOX2000OscilloForm : public QMainWindow, public UnsavedWork {
    Q_OBJECT
  public:
    explicit TDSOX2000OscilloForm(OscilloDSOX& oscillo, QWidget* parent = nullptr);
    ~TDSOX2000OscilloForm() override;

    static const QString kTitre;

    bool AcqFaite = false;    // a usable acquisition is present
    bool AcqAsauver = false;  // that acquisition has been neither saved nor sent
    bool FichierTracellaCree = false;
    TgrapheOsc GrapheOsc;

    // How the window reaches the rest of the program. Each has a working default but the
    // sending, which the program gives.
    // Hands a transfer text to Tracella (Tracella's new document, or a new page of it); true
    // only when Tracella received it.
    std::function<bool(bool nouveauDocument, const QList<QByteArray>& lignes)> envoiTracella;
    // Asks for the name of the CSV file; empty when the user cancels.
    std::function<QString()> choisitFichierCSV;
    // Runs when the window closes (the main window goes back to no mode).
    std::function<void()> surFermeture;
    // The CSV choices in force when a file is written.
    std::function<OptionsCsvDSOX()> optionsCSV;

    void ActiveBoutons(bool actif);
    void DigitizeActionExecute();
    void TracellaActionExecute();
    void NewPageActionExecute();
    void FileSaveActionExecute();
    void FileSaveActionAccept(const QString& nomFichier);
    bool SaveData(const QString& nomFichier);
    void UnLockActionExecute();
    void ConfirmeEnvoi(bool nouveauDocument);
    // True when Tracella received the data; otherwise nothing changes.
    bool EnvoiDonnees(bool nouveauDocument);
    // "Sauvegarde" when the acquisition is unsaved: Yes saves, No discards, Cancel keeps the
    // window open.
    bool mayClose() override;

    // The point count chosen for Tracella.
    int nombreChoisi() const;
    // The recording choice: 0 "Tout", 1 "Période", 2 "Demi-période".
    int choixEnregistrement() const;
    void setChoixEnregistrement(int index);

    QAction* DigitizeAction;
    QAction* TracellaAction;
    QAction* NewPageAction;
    QAction* FileSaveAction;
    QAction* UnLockAction;
    QAction* ExitAction;
    QLabel* StatusBar;
    QStatusBar* StatusBarKey;
    ZoneTrace* Oscillo;
    QLabel* AttenteLabel;
    QLabel* HelpXY;
    QLabel* HelpXY2;
    QLineEdit* EditComm;
    QGroupBox* XYrg;
    QButtonGroup* XYrgBoutons;
    QGroupBox* PasGB;
    QLabel* LabelNbreAgilent;
    QComboBox* NbreCB;
    QLineEdit* NomConstEdit;
    QLineEdit* UniteConstEdit;
    QLineEdit* ValeurConstEdit;
    QLineEdit* CommEdit;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void creeActions();
    void creeZoneCentrale();
    QWidget* creePanneauDroit();
    void narrowSelonChoix();
    ChampsPage champsPage() const;

    OscilloDSOX& oscillo_;
    bool lectureEnCours_ = false;
};
