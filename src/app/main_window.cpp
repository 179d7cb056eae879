/*
 * The main window holds a band of mode buttons, a hidden panel of two resource lists and a message
 * line. Each activation re-lists the instruments through Appareils and connects the oscilloscope
 * when only one is listed. The Connection button connects the oscilloscope and the generator from
 * the chosen entries. SetMode records the acquisition mode and enables buttons through
 * boutonsMode. ouvreMode creates mode windows on first use, keeps them in fenetres_ and watches
 * their closing to return to no mode. Quitting and session end ask each visible window
 * implementing UnsavedWork.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/about_box.h"
#include "app/help_window.h"
#include "export/options_csv.h"
#include "platform/dialogs.h"
#include "platform/unsaved_work.h"

const QString TAgilentFormMain::kTitreInitial = QStringLiteral(
    "Acquisition avec oscilloscope Agilent/Keysight DSO, DSOX USB ou Rigol USB. Commande des GBF "
    "Agilent/Keysight");

// The family flags decide only on the oVisaCom transport; every other transport gets the DSO3000
// window.
FenetreMode fenetreOscillo(const Appareils& appareils) {
    if (appareils.transport() != TransportOscillo::oVisaCom) return FenetreMode::oscilloDSO3000;
    if (appareils.infiniVision() || appareils.rigolDSZ()) return FenetreMode::oscilloInfiniiVision;
    return FenetreMode::oscilloDSO1000;
}

FenetreMode fenetreBode(const Appareils& appareils) {
    return appareils.bodeIntegre() ? FenetreMode::bodeIntegre : FenetreMode::bodeGBF;
}

// A button is enabled only with the oscilloscope open and when no mode is on or the mode is its
// own. Bode also needs a generator. Example: acq mOsc, oscilloscope open, no generator gives osc
// true, mult false, bode false.
BoutonsMode boutonsMode(Tmode acq, bool oscilloOuvert, bool gbfOuvert, bool infiniVision,
                        bool rigolDSZ) {
    BoutonsMode b;
    b.osc = oscilloOuvert && (acq == mNone || acq == mOsc);
    b.mult = oscilloOuvert && (acq == mNone || acq == mMult);
    b.bode =
        oscilloOuvert && (gbfOuvert || infiniVision || rigolDSZ) && (acq == mNone || acq == mBode);
    return b;
}

namespace {

// Every button gets the same fixed size, with its caption under a 24-pixel picture.
QToolButton* bouton(QWidget* parent, const QString& caption, QStyle::StandardPixmap picture,
                    const QString& longHint = {}) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    // Some standard pictures exist only in 16 pixels; bring every one to the same size so that
    // the captions stay on one line across the band.
    const QSize taille(24, 24);
    QPixmap image = parent->style()->standardIcon(picture).pixmap(taille);
    if (image.size() != taille)
        image = image.scaled(taille, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    b->setIcon(QIcon(image));
    b->setIconSize(taille);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(104, 50);
    b->setAutoRaise(false);
    // A long hint only: no tooltip, and no status line of this window shows it.
    if (!longHint.isEmpty()) b->setStatusTip(longHint);
    return b;
}

}  // namespace

TAgilentFormMain::TAgilentFormMain(Appareils& appareils, ModeWindowFactories fabriques,
                                   QWidget* parent)
    : QWidget(parent), appareils_(appareils), fabriques_(std::move(fabriques)) {
    buildLayout();
    setWindowTitle(kTitreInitial);
    acquisitionEnCours_ = mNone;
    // At session end the desktop asks whether the program may quit; finDeSession answers.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TAgilentFormMain::finDeSession);
}

TAgilentFormMain::~TAgilentFormMain() {
    // QPointer gives null for a window already destroyed, and deleting null does nothing.
    for (auto& [kind, window] : fenetres_) delete window.data();
}

void TAgilentFormMain::buildLayout() {
    setObjectName(QStringLiteral("AgilentFormMain"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BoutonPanel = new QWidget(this);
    BoutonPanel->setFixedHeight(60);
    auto* buttons = new QHBoxLayout(BoutonPanel);
    buttons->setContentsMargins(4, 5, 4, 5);
    buttons->setSpacing(4);
    ComBtn = bouton(BoutonPanel, QStringLiteral("Connection"), QStyle::SP_BrowserReload);
    MultBtn = bouton(BoutonPanel, QStringLiteral("Bode"), QStyle::SP_FileDialogDetailedView,
                     QStringLiteral("Acquisition  en point par point fonction de la fréquence "));
    OscBtn = bouton(BoutonPanel, QStringLiteral("Oscilloscope"), QStyle::SP_ComputerIcon,
                    QStringLiteral("Acquisition des courbes de l'oscilloscope"));
    BodeBtn =
        bouton(BoutonPanel, QStringLiteral("Bode auto"), QStyle::SP_MediaPlay,
               QStringLiteral("Acquisition de diagramme de Bode avec command automatique du GBF"));
    AboutBtn = bouton(BoutonPanel, QStringLiteral("A propos..."), QStyle::SP_MessageBoxInformation);
    HelpBtn = bouton(BoutonPanel, QStringLiteral("Aide"), QStyle::SP_DialogHelpButton);
    ExitBtn = bouton(BoutonPanel, QStringLiteral("Quitter"), QStyle::SP_DialogCloseButton);
    csvBtn = bouton(BoutonPanel, QStringLiteral("CSV"), QStyle::SP_DialogSaveButton);
    for (QToolButton* b : {ComBtn, MultBtn, OscBtn, BodeBtn, AboutBtn, HelpBtn, ExitBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(csvBtn);
    MultBtn->setEnabled(false);
    OscBtn->setEnabled(false);
    BodeBtn->setEnabled(false);
    layout->addWidget(BoutonPanel);

    VisaPanel = new QWidget(this);
    VisaPanel->setFixedHeight(50);
    auto* lists = new QHBoxLayout(VisaPanel);
    lists->setContentsMargins(8, 4, 8, 4);
    GBFTitre = new QLabel(QStringLiteral("GBF"), VisaPanel);
    GBFcb = new QComboBox(VisaPanel);
    GBFcb->setFixedWidth(370);
    OscilloTitre = new QLabel(QStringLiteral("Oscilloscope"), VisaPanel);
    Oscillocb = new QComboBox(VisaPanel);
    Oscillocb->setMinimumWidth(370);
    lists->addWidget(GBFTitre);
    lists->addWidget(GBFcb);
    lists->addStretch(1);
    lists->addWidget(OscilloTitre);
    lists->addWidget(Oscillocb);
    // Hidden until a refresh lists more than one resource.
    for (QWidget* w : {static_cast<QWidget*>(GBFTitre), static_cast<QWidget*>(GBFcb),
                       static_cast<QWidget*>(OscilloTitre), static_cast<QWidget*>(Oscillocb)})
        w->setVisible(false);
    VisaPanel->setVisible(false);
    layout->addWidget(VisaPanel);
    layout->addStretch(1);

    Error1000 = new QLabel(this);
    Error1000->setFrameShape(QFrame::StyledPanel);
    Error1000->setContentsMargins(4, 1, 4, 1);
    Error1000->setVisible(false);
    layout->addWidget(Error1000);

    connect(ComBtn, &QToolButton::clicked, this, &TAgilentFormMain::ComBtnClick);
    connect(MultBtn, &QToolButton::clicked, this, &TAgilentFormMain::MultBtnClick);
    connect(OscBtn, &QToolButton::clicked, this, &TAgilentFormMain::OscBtnClick);
    connect(BodeBtn, &QToolButton::clicked, this, &TAgilentFormMain::BodeBtnClick);
    connect(AboutBtn, &QToolButton::clicked, this, &TAgilentFormMain::AboutBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TAgilentFormMain::HelpBtnClick);
    connect(ExitBtn, &QToolButton::clicked, this, &QWidget::close);
    connect(csvBtn, &QToolButton::clicked, this, &TAgilentFormMain::csvBtnClick);

    resize(873, 129);
    setMinimumSize(640, 128);
    setMaximumSize(1024, 240);
    // Centres the window on the primary screen's free area; without a screen it stays where the
    // system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool TAgilentFormMain::event(QEvent* e) {
    // Every activation re-lists the instruments, including a return from a mode window or dialog.
    if (e->type() == QEvent::WindowActivate) actualiseAppareils();
    return QWidget::event(e);
}

void TAgilentFormMain::afficheMessage() {
    const QString message = appareils_.messageVisa();
    Error1000->setText(message);
    // An empty link message hides the line rather than showing an empty frame.
    Error1000->setVisible(!message.isEmpty());
}

void TAgilentFormMain::titreConnexion() {
    const QString id = appareils_.identificateur();
    setWindowTitle(id.isEmpty() ? QStringLiteral("Pas de réponse à *IDN?")
                                : QStringLiteral("Acquisition avec ") + id);
}

void TAgilentFormMain::actualiseAppareils() {
    // A driver wait lets events through, and with them another activation of this window.
    if (actualisationEnCours_) return;
    actualisationEnCours_ = true;
    appareils_.chercheAppareils();
    afficheMessage();
    const QStringList names = appareils_.ressources();
    const int n = static_cast<int>(names.size());
    BodeBtn->setEnabled(appareils_.infiniVision() || appareils_.rigolDSZ() || n > 1);
    VisaPanel->setVisible(n > 1);
    // Both lists get the same names; the user picks the generator in one and the oscilloscope in
    // the other.
    for (auto [list, label] : {std::pair{GBFcb, GBFTitre}, std::pair{Oscillocb, OscilloTitre}}) {
        // The user's choice survives the refresh while its instrument is still listed.
        const QString chosen = list->currentText();
        list->clear();
        list->addItems(names);
        list->setVisible(n > 1);
        label->setVisible(n > 1);
        // indexOf gives -1 when the earlier choice is gone, and qMax turns that into the first
        // entry. Example: chosen "B", new list ["A","C"], index 0.
        if (n > 0) list->setCurrentIndex(qMax(0, static_cast<int>(names.indexOf(chosen))));
    }
    // A single resource is connected at once without the Connection button.
    if (n == 1) {
        connecteOscillo(names.first());
        if (appareils_.oscilloOuvert()) titreConnexion();
    }
    SetMode(mNone);
    actualisationEnCours_ = false;
}

// Records the resource only when this call opened the session. Once open, later calls keep the
// session, so ressourceOscillo_ keeps the first opened name.
void TAgilentFormMain::connecteOscillo(const QString& ressource) {
    const bool dejaOuvert = appareils_.oscilloOuvert();
    appareils_.initOscillo(ressource);
    if (!dejaOuvert && appareils_.oscilloOuvert()) ressourceOscillo_ = ressource;
}

// With one resource the refresh has already connected. With several, the chosen entry is tried
// first, then each other entry until one opens. With none, the empty name selects the directly
// attached DSO3000.
void TAgilentFormMain::ComBtnClick() {
    actualiseAppareils();
    const int n = static_cast<int>(appareils_.ressources().size());
    if (n == 1) return;
    actualisationEnCours_ = true;  // the connection below must not be restarted by activation
    if (n >= 2) {
        connecteOscillo(Oscillocb->currentText());
        for (int i = 0; i < Oscillocb->count() && !appareils_.oscilloOuvert(); ++i) {
            if (i == Oscillocb->currentIndex()) continue;
            connecteOscillo(Oscillocb->itemText(i));
        }
    } else {
        connecteOscillo(QString());
    }
    if (appareils_.oscilloOuvert()) {
        setWindowTitle(QStringLiteral("Acquisition avec ") + appareils_.identificateur());
    } else {
        setWindowTitle(QStringLiteral("Acquisition avec oscilloscope Agilent/Keysight"));
        platform::notify(QStringLiteral("Impossible de se connecter à l'oscilloscope"));
    }
    // Visible only when the last refresh listed more than one resource, so a single resource never
    // opens a generator.
    if (GBFcb->isVisibleTo(this)) {
        // Never a second session on the oscilloscope's own instrument: generator commands
        // would go to the oscilloscope. The generator then takes the first other entry.
        if (appareils_.oscilloOuvert() && GBFcb->currentText() == ressourceOscillo_) {
            for (int i = 0; i < GBFcb->count(); ++i) {
                if (GBFcb->itemText(i) != ressourceOscillo_) {
                    GBFcb->setCurrentIndex(i);
                    break;
                }
            }
        }
        appareils_.initGBF(GBFcb->currentText());
    }
    actualisationEnCours_ = false;
    SetMode(mNone);
}

// The requested mode is kept only while the oscilloscope is open; otherwise the window falls back
// to no mode.
void TAgilentFormMain::SetMode(Tmode acq) {
    const bool ouvert = appareils_.oscilloOuvert();
    acquisitionEnCours_ = ouvert ? acq : mNone;
    afficheMessage();
    const BoutonsMode b = boutonsMode(acq, ouvert, appareils_.gbfOuvert(),
                                      appareils_.infiniVision(), appareils_.rigolDSZ());
    OscBtn->setEnabled(b.osc);
    MultBtn->setEnabled(b.mult);
    BodeBtn->setEnabled(b.bode);
}

QWidget* TAgilentFormMain::fenetre(FenetreMode kind) const {
    const auto it = fenetres_.find(kind);
    return it == fenetres_.end() ? nullptr : it->second.data();
}

// A window is created once per kind and reused. The prepare step runs on each opening, so options
// such as gbfInterne apply to a reused window too. A missing factory or a factory giving null
// leaves the mode unchanged.
void TAgilentFormMain::ouvreMode(FenetreMode kind, Tmode mode, const OptionsMode& options) {
    QWidget* window = fenetre(kind);
    if (window == nullptr) {
        const auto factory = fabriques_.find(kind);
        if (factory == fabriques_.end() || !factory->second.cree) return;
        window = factory->second.cree();
        if (window == nullptr) return;
        // A mode window that closes gives the main window back its choice of mode.
        window->installEventFilter(this);
        fenetres_[kind] = window;
    }
    const auto factory = fabriques_.find(kind);
    if (factory != fabriques_.end() && factory->second.prepare)
        factory->second.prepare(window, options);
    SetMode(mode);
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
}

bool TAgilentFormMain::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Close && watched->isWidgetType()) {
        for (const auto& [kind, window] : fenetres_) {
            if (window.data() != watched) continue;
            // The window may still refuse to close: look once it has handled the event.
            QPointer<QWidget> closing = window;
            // Zero delay runs after the window has handled the close, so a refused close keeps the
            // mode.
            QTimer::singleShot(0, this, [this, closing] {
                if (closing.isNull() || !closing->isVisible()) SetMode(mNone);
            });
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Stops at the first window whose user declines to close, bringing that window forward. Windows
// not implementing UnsavedWork never block.
bool TAgilentFormMain::mayQuit() {
    for (auto& [kind, window] : fenetres_) {
        // A hidden window was closed by the user, who has answered its question then.
        if (window.isNull() || window->isHidden()) continue;
        auto* travail = dynamic_cast<UnsavedWork*>(window.data());
        if (travail != nullptr && !travail->mayClose()) {
            window->raise();
            window->activateWindow();
            return false;
        }
    }
    return true;
}

// Mode windows are hidden before quitting, so nothing stays on screen while the application winds
// down.
void TAgilentFormMain::closeEvent(QCloseEvent* e) {
    if (!mayQuit()) {
        e->ignore();
        return;
    }
    for (auto& [kind, window] : fenetres_)
        if (!window.isNull()) window->hide();
    QWidget::closeEvent(e);
    QCoreApplication::quit();
}

void TAgilentFormMain::finDeSession(QSessionManager& session) {
    // Without the right to ask, nothing can be saved; the session goes on regardless.
    if (!session.allowsInteraction()) return;
    const bool fin = mayQuit();
    // Interaction is released before the answer, so other programs can ask their own questions.
    session.release();
    if (!fin) session.cancel();
}

void TAgilentFormMain::OscBtnClick() {
    ouvreMode(fenetreOscillo(appareils_), mOsc);
}

void TAgilentFormMain::MultBtnClick() {
    ouvreMode(FenetreMode::multimetre, mMult);
}

void TAgilentFormMain::BodeBtnClick() {
    OptionsMode options;
    // The oscilloscope's own generator is used only when no separate generator is open and the
    // scope family has one.
    options.gbfInterne = appareils_.oscilloOuvert() && !appareils_.gbfOuvert() &&
                         (appareils_.infiniVision() || appareils_.rigolDSZ());
    ouvreMode(fenetreBode(appareils_), mBode, options);
}

void TAgilentFormMain::AboutBtnClick() {
    // Shown modally on the stack and destroyed when exec returns.
    AboutBox box(this);
    box.exec();
}

void TAgilentFormMain::HelpBtnClick() {
    HelpWindow help(this);
    help.exec();
}

void TAgilentFormMain::csvBtnClick() {
    optionsCSV().exec();
}

// Brings the current mode's window forward, showing it again if hidden. When that window does not
// exist, the mode ends and this window comes forward instead.
void TAgilentFormMain::setFocusMain() {
    QWidget* window = nullptr;
    switch (acquisitionEnCours_) {
        case mOsc:
            window = fenetre(fenetreOscillo(appareils_));
            break;
        case mMult:
            window = fenetre(FenetreMode::multimetre);
            break;
        case mBode:
            window = fenetre(fenetreBode(appareils_));
            break;
        default:
            break;
    }
    if (acquisitionEnCours_ != mNone) {
        if (window != nullptr) {
            if (window->isHidden()) window->show();
            if (!window->isActiveWindow()) {
                window->raise();
                window->activateWindow();
            }
        } else {
            SetMode(mNone);
        }
    }
    if (acquisitionEnCours_ == mNone) {
        raise();
        activateWindow();
    }
}

void TAgilentFormMain::activeDepuisAutreInstance() {
    // The current mode's window comes forward and the mode stays: setFocusMain activates that
    // window, or this one when no mode is on. Activating this window on the way would re-list
    // the instruments and end the mode before its window came forward.
    const bool enMode = acquisitionEnCours_ != mNone;
    setAttribute(Qt::WA_ShowWithoutActivating, enMode);
    if (isMinimized()) showNormal();
    show();
    raise();
    // Reset at once so that later activations of this window work normally.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusMain();
}
