#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "app/appareils.h"
#include "app/mode.h"
#include "app/mode_windows.h"

class QComboBox;
class QLabel;
class QSessionManager;
class QToolButton;

// Which mode window a button opens for the connected instrument.
FenetreMode fenetreOscillo(const Appareils& appareils);
FenetreMode fenetreBode(const Appareils& appareils);

// The enabling of the three mode buttons for a mode and the instrument state.
struct BoutonsMode {
    bool osc = false;
    bool mult = false;
    bool bode = false;
};
BoutonsMode boutonsMode(Tmode acq, bool oscilloOuvert, bool gbfOuvert, bool infiniVision,
                        bool rigolDSZ);

// The main window: connects the instruments and opens one mode window at a time.
class TAgilentFormMain : public QWidget {
    Q_OBJECT
  public:
    TAgilentFormMain(Appareils& appareils, ModeWindowFactories fabriques,
                     QWidget* parent = nullptr);
    ~TAgilentFormMain() override;

    // Re-lists the instruments, connects the only one, and returns to mNone.
    void actualiseAppareils();
    void ComBtnClick();
    void SetMode(Tmode acq);
    // Brings the window of the current mode forward (second start, partner's request).
    void setFocusMain();
    // What a second start asks: restore this window, bring it forward, then setFocusMain.
    void activeDepuisAutreInstance();

    // Asks every open mode window about its unsaved work, one after the other; false as soon as
    // one must stay (the user cancelled, or its save did not happen).
    bool mayQuit();

    Tmode AcquisitionEnCours() const { return acquisitionEnCours_; }

    // The window of a mode, when it has been made.
    QWidget* fenetre(FenetreMode kind) const;

    // Controls, for the tests and the mode windows.
    QToolButton* ComBtn;
    QToolButton* MultBtn;
    QToolButton* OscBtn;
    QToolButton* BodeBtn;
    QToolButton* AboutBtn;
    QToolButton* HelpBtn;
    QToolButton* ExitBtn;
    QToolButton* csvBtn;
    QWidget* BoutonPanel;
    QWidget* VisaPanel;
    QLabel* GBFTitre;
    QComboBox* GBFcb;
    QLabel* OscilloTitre;
    QComboBox* Oscillocb;
    QLabel* Error1000;

    static const QString kTitreInitial;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the main window ends the program, mode windows still open included, once each of
    // them has let its unsaved work go.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildLayout();
    void afficheMessage();
    void ouvreMode(FenetreMode kind, Tmode mode, const OptionsMode& options = {});
    void OscBtnClick();
    void MultBtnClick();
    void BodeBtnClick();
    void AboutBtnClick();
    void HelpBtnClick();
    void csvBtnClick();
    void titreConnexion();
    // Agilent.init on the resource, remembering the one the session was opened on.
    void connecteOscillo(const QString& ressource);
    // The desktop session is ending: the same questions as "Quitter", and the session waits.
    void finDeSession(QSessionManager& session);

    Appareils& appareils_;
    ModeWindowFactories fabriques_;
    std::map<FenetreMode, QPointer<QWidget>> fenetres_;
    Tmode acquisitionEnCours_ = mNone;
    bool actualisationEnCours_ = false;
    QString ressourceOscillo_;
};
