#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "bode/balayage_bode.h"
#include "bode/generateur_bode.h"
#include "bode/texte_bode.h"
#include "measure/graphe_mult.h"
#include "platform/unsaved_work.h"
#include "scope/grapheosc.h"
#include "scope/oscillo_agilent.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QSplitter;
class QToolBar;
class TAgilent;
class TAideBodeForm;
class TFloatEdit;
class TGBF;

// The Bode diagram window with a generator: the user sets the frequency span and the generator
// level, starts the sweep and watches gain and phase arrive point by point. The sweep itself is
// TBalayageBode; this window copies its fields into it, runs one step per queued call, shows
// what each step reports and hands the points to Tracella or to a CSV file.
class TBodeForm : public QWidget, public UnsavedWork {
    Q_OBJECT
  public:
    TBodeForm(TAgilent& agilent, TGBF& gbf, QWidget* parent = nullptr);
    ~TBodeForm() override;

    // The generator is the scope's built-in one (set by the main window before each showing).
    bool gbfInterne = false;
    // The built-in generator answered when it was asked (no sweep is offered without a
    // generator that answers).
    bool gbfInterneRepond = true;

    bool acqEnCours() const { return balayage_.acqEnCours(); }
    // A running sweep stops first; then, with points neither sent nor saved, the question
    // "Sauvegarde" (Oui saves, Non discards, Annuler keeps the window).
    bool mayClose() override;
    bool acqASauver = false;
    bool fichierTracellaCree = false;
    TBalayageBode& balayage() { return balayage_; }

    // How the window reaches the rest of the program; each has a working default.
    // Hands a transfer text to Tracella; true when it was received.
    std::function<bool(Tenvoi ordre, const QList<QByteArray>& lignes)> envoiTracella;
    // Asks for the name of the CSV file; empty when the user cancels.
    std::function<QString()> choisitFichierCSV;

    // The actions and handlers, public so that the main window and tests reach them as a user
    // would through the tool bar.
    void EnregistreExec();
    void StopActionExecute();
    void UndoActionExecute();
    void ResetActionExec();
    void UnLockActionExecute();
    void TracellaActionExecute();
    void NewPageActionExecute();
    void FileSaveActionExecute();
    bool FileSaveActionAccept(const QString& nomFichier);
    void AideActionExecute();
    void TrackBarMouseUp();
    void dbCBClick();
    void BodeManuelCBClick();

    // Everything a user sends or saves, in recording order.
    DonneesBode donnees() const;

    QToolBar* ToolBar1;
    QAction* EnregistreAction;
    QAction* StopAction;
    QAction* UndoAction;
    QAction* ResetAction;
    QAction* UnLockAction;
    QAction* TracellaAction;
    QAction* NewPageAction;
    QAction* FileSaveAction;
    QAction* AideAction;
    QProgressBar* ProgressBar;
    QWidget* PanelValeur;
    QGroupBox* GroupBoxFreq;
    QLabel* LabelFreq;
    TFloatEdit* EditMini;
    TFloatEdit* EditMaxi;
    TFloatEdit* EditPas;
    QLabel* PasLabel;
    QCheckBox* BodeManuelCB;
    QGroupBox* GainGB;
    QLabel* GainLabel;
    QCheckBox* dbCB;
    QLabel* LabelGBFCH1;
    QGroupBox* PhaseGB;
    QLabel* PhaseLabel;
    QCheckBox* PhaseCB;
    TFloatEdit* VeffEdit;
    QLineEdit* NomEdit;
    QLineEdit* UniteEdit;
    QLineEdit* ValeurConstEdit;
    QLineEdit* CommEdit;
    QLabel* GBFLabel;
    QWidget* OscilloBis;
    QSplitter* SplitterOscillo;
    QWidget* Oscillo;
    QSlider* FrequenceTB;
    QLabel* LabelErreurLecture;
    QLabel* LabelInfo;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void creeActions();
    QWidget* creePanneau();
    void prepareAffichage();
    void reglageInitial();
    void demandeMesure();
    void mesurePoint();
    void finBalayage();
    void etatCommandes(bool repos);
    void copieReglages();
    void montreMesure(const PointBode& p);
    void montreNiveau();
    void EditMiniChange();
    void EditMaxiChange();
    void VeffEditChange();
    void EnvoiDonnees(Tenvoi ordre);
    void afficheInfo(const QString& texte);
    void placeEtiquettes();
    void InitVoies();
    void remplitGraphe();
    bool generateurDisponible() const;

    TAgilent& agilent_;
    TGBF& gbf_;
    GenerateurInterne interne_;
    GenerateurExterne externe_;
    TBalayageBode balayage_;
    OscilloAgilent oscillo_;

  public:
    // The Bode graph: f, V1, V2 (not drawn), phase and gain. Its tables hold the points sorted
    // by frequency; the sweep keeps them in recording order for sending and saving.
    TgrapheMult GrapheMult;
    // The scope's screen as the DSO3000 last sent it (the phase is computed from it there).
    TgrapheOsc GrapheOsc;

  private:
    std::unique_ptr<TAideBodeForm> aide_;
    bool misEnPlace_ = false;    // the instruments were set up since the window was shown
    bool mesurePrevue_ = false;  // a step is queued or running
    bool enPas_ = false;
};
