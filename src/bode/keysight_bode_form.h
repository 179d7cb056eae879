#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "bode/fran_engine.h"
#include "bode/texte_bode.h"
#include "measure/graphe_mult.h"
#include "measure/vue_graphe_mult.h"
#include "platform/unsaved_work.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class TAgilent;
class TAideBodeForm;
class TFloatEdit;

// The Bode diagram by the oscilloscope's own frequency response analysis (the InfiniiVision
// "G" models): the user chooses the span and the generator level, starts the analysis, and
// reads its table into the graph, from where it goes to Tracella or to a CSV file. The
// analysis itself is TAnalyseIntegree; this window copies its fields into it, shows what it
// reports and forwards the buttons.
class TKeysightBodeForm : public QWidget, public UnsavedWork {
    Q_OBJECT
  public:
    explicit TKeysightBodeForm(TAgilent& agilent, QWidget* parent = nullptr);
    ~TKeysightBodeForm() override;

    static const QString kTitre;

    TgrapheMult GrapheMult;
    // An analysis run is being waited for.
    bool acqEnCours = false;
    // Points read from the scope have been neither sent nor saved.
    bool acqASauver = false;
    bool fichierTracellaCree = false;
    TAnalyseIntegree& analyse() { return analyse_; }

    // How the window reaches the rest of the program; each has a working default.
    // Hands a transfer text to Tracella; true when it was received.
    std::function<bool(Tenvoi ordre, const QList<QByteArray>& lignes)> envoiTracella;
    // Asks for the name of the CSV file; empty when the user cancels.
    std::function<QString()> choisitFichierCSV;

    // The actions and handlers, public so that tests reach them as a user would.
    void EnregistreExec();
    void StopActionExecute();
    void DataActionExecute();
    void ResetActionExec();
    void UnLockActionExecute();
    void TracellaActionExecute();
    void NewPageActionExecute();
    void FileSaveActionExecute();
    bool FileSaveActionAccept(const QString& nomFichier);
    void AideActionExecute();
    void MiniCBChange();
    void MaxiCBChange();
    // Asks "Sauvegarde" when read points would be lost: Oui saves them as a CSV file, Non
    // drops them; false when the user cancelled or the file was not written.
    bool mayClose() override;

    // The settings the window's fields give.
    ReglagesAnalyse reglages() const;
    // The points as they are sent and saved.
    DonneesBode donnees() const;

    QToolBar* ToolBar1;
    QAction* EnregistreAction;
    QAction* StopAction;
    QAction* DataAction;
    QAction* ResetAction;
    QAction* UnLockAction;
    QAction* TracellaAction;
    QAction* NewPageAction;
    QAction* FileSaveAction;
    QAction* AideAction;
    QGroupBox* GroupBoxFreq;
    QComboBox* MiniCB;
    QComboBox* MaxiCB;
    TFloatEdit* VGBFEdit;
    QCheckBox* LoadCB;
    QLineEdit* NomEdit;
    QLineEdit* UniteEdit;
    QLineEdit* ValeurConstEdit;
    QLineEdit* CommEdit;
    TVueGrapheMult* Oscillo;
    QStatusBar* StatusBar1;

  protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void creeActions();
    QWidget* creePanneau();
    void InitVoies();
    void activation();
    void etatCommandes();
    void afficheLecture(const LectureAnalyse& l);
    void EnvoiDonnees(Tenvoi ordre);
    void message(const QString& texte);

    TAgilent& agilent_;
    TAnalyseIntegree analyse_;
    std::unique_ptr<TAideBodeForm> aide_;
};

// The window as the program opens it: over the program's oscilloscope driver, sending to
// Tracella through the partner link.
TKeysightBodeForm* creeFenetreKeysightBode(TAgilent& agilent, QWidget* parent = nullptr);
