#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "export/form_dde.h"
#include "measure/multimetre.h"
#include "measure/reglages_oscillo.h"
#include "platform/unsaved_work.h"
#include "scope/grapheosc.h"
#include "scope/oscillo_agilent.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSplitter;
class TStatDessin;
class TStatGrille;
class TVueGrapheMult;
class QToolButton;
class QPlainTextEdit;
class TFloatEdit;
class ZoneTrace;

// The multimeter window: a point-by-point frequency response. Each cycle (on demand, or every
// 5 s while "Activer" is on) reads the signal frequency, one quantity per channel and the phase
// with their uncertainties and statistics; the user records points, which build the graph, and
// sends them to Tracella or saves them. The left panel is a small remote control of the
// oscilloscope. The cycle and the points live in TMultimetre; the window shows and forwards.
class TMultimetreForm : public QMainWindow, public UnsavedWork {
    Q_OBJECT
  public:
    explicit TMultimetreForm(TAgilent& agilent, QWidget* parent = nullptr);
    ~TMultimetreForm() override;

    // How the window reaches the rest of the program (the factory fills them; tests replace
    // them). Hands a transfer text to Tracella; true when Tracella received it.
    std::function<bool(Tenvoi ordre, const QList<QByteArray>& lignes)> envoiTracella;
    // The name of the file to save; empty when the user cancels.
    std::function<QString()> choisitFichier;
    // Edits a quantity (the channel dialog); true when closed with OK.
    std::function<bool(Tvoie& voie)> editeVoie;

    TMultimetre Mult;
    TgrapheMult& GrapheMult;
    bool MajEnCours = false;

    // The operations of the window.
    void WMMesure(bool enregistrer);  // one cycle, then (when asked) the point
    void WMReglages();                // settings read-back, then the controls unlocked
    void MajActions();
    void MajTitres();
    void BloqueReglages();
    void EnvoiDonnees(Tenvoi Ordre);
    // The window is running a cycle, a command or the read-back.
    bool occupe() const;
    // "Sauvegarde" with Oui / Non / Annuler when more than 3 points are neither sent nor saved.
    bool mayClose() override;

    // Handlers (public so that tests and the toolbar reach the same code).
    void EnregistreExec();
    void StopActionExecute();
    void MesureCBClick();
    void ResetActionExec();
    void UndoExec();
    void unlockBtnClick();
    void TracellaActionExecute();
    void NewPageActionExecute();
    void AddItemClick();
    void FileSaveActionExecute();
    bool FileSaveActionAccept(const QString& nomFichier);
    void VoieClick(int i);
    void PhaseCBClick();
    void Stat2BtnClick(int n);
    void Graphe1BtnClick(int n);
    void RazStatBtnClick(int n);
    void TimerTimer();

    // Toolbar.
    QAction* EnregistreAction1;
    QAction* StopAction1;
    QAction* activeAction1;
    QAction* ResetAction1;
    QAction* UnLockAction1;
    QAction* TracellaAction;
    QAction* NewPageAction;
    QAction* AddAction;
    QAction* FileSaveAction;
    QAction* UndoAction;

    // Left panel.
    QWidget* PanelReglage;
    QLabel* BaseDeTempsLabel;
    QLabel* Offset1Label;
    QLabel* Calibre1Label;
    QLabel* Offset2Label;
    QLabel* Calibre2Label;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton32;
    QToolButton* SpeedButton34;
    QToolButton* posupBtn;
    QToolButton* posDnBtn;
    QToolButton* scaleUpBtn;
    QToolButton* scaleDnBtn;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* Scale2UpBtn;
    QToolButton* scale2DnBtn;
    QGroupBox* TriggerSourceRG;
    QGroupBox* TriggerModeRG;
    QGroupBox* TriggerSlopeRG;
    QButtonGroup* TriggerSource;
    QButtonGroup* TriggerMode;
    QButtonGroup* TriggerSlope;
    QLabel* LevelLabel;
    QToolButton* levelUpBtn;
    QToolButton* levelDnBtn;
    QPlainTextEdit* Memo1;
    QLineEdit* EditBidon;

    // Right panel: frequency, channel 1, channel 2, phase.
    std::array<QGroupBox*, 4> GroupBox;
    std::array<QLabel*, 4> LabelVoie;
    std::array<QToolButton*, 4> StatBtn;
    std::array<QToolButton*, 4> GrapheBtn;
    std::array<QToolButton*, 4> RazBtn;
    std::array<TStatDessin*, 4> PaintBoxStat;
    std::array<TStatGrille*, 4> StringGrid;
    QCheckBox* PhaseCB;
    QProgressBar* ProgressBar;

    // Centre.
    ZoneTrace* OscilloBis;
    TVueGrapheMult* Oscillo;
    QSplitter* Splitter;
    QLabel* LabelErreur;
    QLabel* LabelErreurLecture;
    QLabel* LabelDeuxPeriodes;
    QLabel* LabelErreurAcq;

    // Options and page.
    TFloatEdit* EditMini;
    TFloatEdit* EditMaxi;
    QCheckBox* logCB;
    QRadioButton* Voie1Btn;
    QRadioButton* Voie2Btn;
    QLineEdit* NomEdit;
    QLineEdit* UniteEdit;
    QLineEdit* ValeurConstEdit;
    QLineEdit* CommEdit;

    QTimer Timer;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void creeActions();
    QWidget* creePanneauReglage();
    QWidget* creePanneauValeur();
    QWidget* creeCentre();
    QWidget* creeBas();
    void FormActivate();
    void FormDeactivate();
    void placeEtiquettes();
    void placeGrilles();
    void montreAffichage(const AffichageMesure& a);
    void montreEtatActiver();
    void commandeReglage(const std::function<void()>& commande, bool verrouille);
    void TriggerClick(int groupe, int item);
    void EditMiniChange();
    void EditMaxiChange();
    void redessine();
    // Points exist and the columns would change: asks before clearing them. False when the
    // user keeps the points.
    bool effacePointsPourColonnes();
    void focusBidon();

    OscilloAgilent oscillo_;
    ReglagesOscillo reglages_;
    TgrapheOsc GrapheOsc;
    int occupations_ = 0;  // nested busy sections (a cycle, a command, the read-back)
    bool fermeture_ = false;
};
