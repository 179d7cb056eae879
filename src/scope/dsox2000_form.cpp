/*
 * Main window that reads the oscilloscope record through oscillo_, draws it in the ZoneTrace via
 * GrapheOsc, sends it on through envoiTracella or saves it as CSV. Four flags shared by the
 * handlers decide what is offered: lectureEnCours_ blocks a second reading, AcqFaite says a usable
 * record exists, AcqAsauver makes closing ask for a save, and FichierTracellaCree enables New
 * page. ActiveBoutons turns these flags into enabled actions. Sending and saving both first narrow
 * the record bounds as the recording choice asks. The callable members choisitFichierCSV,
 * optionsCSV, envoiTracella and surFermeture are each checked before use, so an empty one is
 * skipped.
 */
#include "scope/dsox2000_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "export/csv_file.h"
#include "export/csv_save_dialog.h"
#include "export/export_file.h"
#include "platform/decimal.h"
#include "platform/dialogs.h"
#include "quantities/folders.h"
#include "scope/envoi_dsox.h"
#include "scope/lecture_dsox.h"
#include "scope/messages_scope.h"
#include "scope/zone_trace.h"

const QString TDSOX2000OscilloForm::kTitre = QStringLiteral("Acquisition AGILENT DSO X 2000");

namespace {

// The wait cursor for the lifetime of the object.
class CurseurAttente {
  public:
    // The override cursor is restored in the destructor, so an early return or an exception in the
    // caller still restores it. Copying is deleted so that each object restores exactly once.
    CurseurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurAttente() { QApplication::restoreOverrideCursor(); }
    CurseurAttente(const CurseurAttente&) = delete;
    CurseurAttente& operator=(const CurseurAttente&) = delete;
};

// The label is a child of the trace widget and is placed by move() rather than by a layout, so
// adjustSize gives it the size of its text. It stays hidden until a handler shows it.
QLabel* etiquetteSurTrace(const QString& texte, QWidget* parent, const char* couleur) {
    auto* l = new QLabel(texte, parent);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-weight: bold;")
                         .arg(QLatin1String(couleur)));
    l->adjustSize();
    l->hide();
    return l;
}

}  // namespace

TDSOX2000OscilloForm::TDSOX2000OscilloForm(OscilloDSOX& oscillo, QWidget* parent)
    : QMainWindow(parent), GrapheOsc([&oscillo] { return oscillo.trace(); }), oscillo_(oscillo) {
    setWindowTitle(kTitre);
    creeActions();
    creeZoneCentrale();
    // This comes after creeZoneCentrale because Oscillo is created there.
    GrapheOsc.PaintBox = Oscillo;
    Oscillo->OnPaint = [this](QPainter& painter, const QRect& clip) {
        GrapheOsc.DrawG(painter, Oscillo->rect(), clip);
    };
    resize(1000, 680);

    // The default chooser asks for a CSV name in the documents folder. The default options are
    // value-initialised.
    choisitFichierCSV = [this] { return demandeFichierCsv(this, dossierDocuments()); };
    optionsCSV = [] { return OptionsCsvDSOX{}; };
    // The window sees the keys before its controls (the space bar reads).
    qApp->installEventFilter(this);
}

TDSOX2000OscilloForm::~TDSOX2000OscilloForm() {
    // Pairs the application-wide install made in the constructor.
    qApp->removeEventFilter(this);
}

void TDSOX2000OscilloForm::creeActions() {
    auto* barre = addToolBar(QStringLiteral("Actions"));
    barre->setMovable(false);
    barre->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text button to the bar. Its tooltip falls back to the button text when aide is empty,
    // and the button is connected to the given member handler.
    auto action = [&](const QString& texte, const QString& aide,
                      void (TDSOX2000OscilloForm::*h)()) {
        auto* a = barre->addAction(texte);
        a->setToolTip(aide.isEmpty() ? texte : aide);
        connect(a, &QAction::triggered, this, h);
        return a;
    };
    DigitizeAction = action(QStringLiteral("Lire"), QStringLiteral("Lit l'écran de l'oscilloscope"),
                            &TDSOX2000OscilloForm::DigitizeActionExecute);
    DigitizeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    TracellaAction = action(QStringLiteral("Tracella"),
                            QStringLiteral("Appel de Tracella avec les données courantes"),
                            &TDSOX2000OscilloForm::TracellaActionExecute);
    NewPageAction = action(QStringLiteral("Nouvelle page"),
                           QStringLiteral("Ajout des données courantes comme nouvelle page"),
                           &TDSOX2000OscilloForm::NewPageActionExecute);
    // New page stays disabled until a sending has succeeded; ActiveBoutons also requires
    // FichierTracellaCree for it.
    NewPageAction->setEnabled(false);
    FileSaveAction = action(QStringLiteral("Enregistrer"),
                            QStringLiteral("Enregistrer les données au format CSV"),
                            &TDSOX2000OscilloForm::FileSaveActionExecute);
    UnLockAction = action(QStringLiteral("Débloquer"),
                          QStringLiteral("Permettre l'accès aux touches de l'oscilloscope"),
                          &TDSOX2000OscilloForm::UnLockActionExecute);
    // Quitter goes through close(), so closeEvent still asks about an unsaved acquisition.
    ExitAction = barre->addAction(QStringLiteral("Quitter"));
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
}

void TDSOX2000OscilloForm::creeZoneCentrale() {
    auto* centre = new QWidget(this);
    auto* colonne = new QVBoxLayout(centre);
    colonne->setContentsMargins(4, 4, 4, 4);

    StatusBar = new QLabel(centre);
    StatusBar->setFrameShape(QFrame::StyledPanel);
    StatusBar->setMinimumHeight(22);
    colonne->addWidget(StatusBar);

    auto* rangee = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    Oscillo = new ZoneTrace(centre);
    gauche->addWidget(Oscillo, 1);
    // These labels float over the trace at fixed offsets and are shown only during a reading or in
    // XY mode.
    AttenteLabel = etiquetteSurTrace(QStringLiteral("Attendre ..."), Oscillo, "white");
    AttenteLabel->move(12, 60);
    HelpXY = etiquetteSurTrace(QStringLiteral("En cas de problème, désactivez le mode XY"), Oscillo,
                               "red");
    HelpXY->move(12, 8);
    HelpXY2 = etiquetteSurTrace(QStringLiteral("Vérifiez l'option \"Enregistrement\" à droite"),
                                Oscillo, "red");
    HelpXY2->move(12, 30);

    auto* commentaire = new QGroupBox(QStringLiteral("Commentaire sur la page courante"), centre);
    auto* lc = new QVBoxLayout(commentaire);
    EditComm = new QLineEdit(commentaire);
    lc->addWidget(EditComm);
    gauche->addWidget(commentaire);
    rangee->addLayout(gauche, 1);
    rangee->addWidget(creePanneauDroit());
    colonne->addLayout(rangee, 1);
    setCentralWidget(centre);

    // A second bar at the bottom of the window holds a fixed hint. The StatusBar label above the
    // trace holds the progress text.
    StatusBarKey = new QStatusBar(this);
    StatusBarKey->setSizeGripEnabled(false);
    StatusBarKey->addWidget(new QLabel(
        QStringLiteral("Si Rmt rouge en haut de l'oscillo, appuyer sur la touche Trigger Force "
                       "(local) de l'oscillo pour pouvoir agir dessus"),
        StatusBarKey));
    setStatusBar(StatusBarKey);
}

QWidget* TDSOX2000OscilloForm::creePanneauDroit() {
    auto* panneau = new QWidget(this);
    panneau->setFixedWidth(210);
    auto* l = new QVBoxLayout(panneau);
    l->setContentsMargins(0, 0, 0, 0);

    XYrg = new QGroupBox(QStringLiteral("Enregistrement"), panneau);
    auto* lxy = new QVBoxLayout(XYrg);
    XYrgBoutons = new QButtonGroup(XYrg);
    const QString choix[] = {QStringLiteral("Tout"), QStringLiteral("Période"),
                             QStringLiteral("Demi-période")};
    // Button ids equal their indexes: 0 whole record, 1 period, 2 half period, which is how
    // narrowSelonChoix reads them.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(choix[k], XYrg);
        XYrgBoutons->addButton(b, k);
        lxy->addWidget(b);
    }
    setChoixEnregistrement(0);
    l->addWidget(XYrg);

    PasGB = new QGroupBox(QStringLiteral("Nombre de points"), panneau);
    auto* lp = new QVBoxLayout(PasGB);
    LabelNbreAgilent = new QLabel(PasGB);
    lp->addWidget(LabelNbreAgilent);
    lp->addWidget(new QLabel(QStringLiteral("Transféré à Tracella"), PasGB));
    NbreCB = new QComboBox(PasGB);
    NbreCB->setToolTip(QStringLiteral("Nombre de points transférés à Tracella"));
    for (int n : envoi_dsox::kNombresPoints) NbreCB->addItem(QString::number(n));
    NbreCB->setCurrentIndex(envoi_dsox::kIndexNombreDefaut);
    lp->addWidget(NbreCB);
    // The point-count box stays hidden until a reading returns more than kSeuilPas points.
    PasGB->hide();
    l->addWidget(PasGB);

    auto* parametre = new QGroupBox(QStringLiteral("Paramètre"), panneau);
    auto* lf = new QFormLayout(parametre);
    NomConstEdit = new QLineEdit(parametre);
    UniteConstEdit = new QLineEdit(parametre);
    ValeurConstEdit = new QLineEdit(parametre);
    CommEdit = new QLineEdit(parametre);
    lf->addRow(QStringLiteral("Symbole"), NomConstEdit);
    lf->addRow(QStringLiteral("Unité"), UniteConstEdit);
    lf->addRow(QStringLiteral("Valeur"), ValeurConstEdit);
    lf->addRow(QStringLiteral("Signification"), CommEdit);
    l->addWidget(parametre);
    l->addStretch(1);
    return panneau;
}

// An index out of range, such as -1 from an empty combo, falls back to the default count.
int TDSOX2000OscilloForm::nombreChoisi() const {
    const int k = NbreCB->currentIndex();
    if (k < 0 || k >= static_cast<int>(envoi_dsox::kNombresPoints.size()))
        return envoi_dsox::kNombresPoints[envoi_dsox::kIndexNombreDefaut];
    return envoi_dsox::kNombresPoints[k];
}

int TDSOX2000OscilloForm::choixEnregistrement() const {
    // checkedId() is -1 when no button is checked; the result is raised to 0, which means the
    // whole record.
    return std::max(XYrgBoutons->checkedId(), 0);
}

void TDSOX2000OscilloForm::setChoixEnregistrement(int index) {
    // An index with no button leaves the current selection unchanged.
    if (auto* b = XYrgBoutons->button(index)) b->setChecked(true);
}

// Sending needs both actif and a made acquisition, saving follows sending, and New page also needs
// a file already created. ActiveBoutons(false) disables all four actions and leaves Débloquer and
// Quitter alone.
void TDSOX2000OscilloForm::ActiveBoutons(bool actif) {
    DigitizeAction->setEnabled(actif);
    TracellaAction->setEnabled(actif && AcqFaite);
    FileSaveAction->setEnabled(TracellaAction->isEnabled());
    NewPageAction->setEnabled(TracellaAction->isEnabled() && FichierTracellaCree);
}

void TDSOX2000OscilloForm::DigitizeActionExecute() {
    // Guards against re-entry: a shortcut or the space bar during a reading returns at once.
    if (lectureEnCours_) return;
    lectureEnCours_ = true;
    AttenteLabel->show();
    UnLockAction->setEnabled(true);
    StatusBar->setText(QStringLiteral("Lecture des données de l'oscilloscope"));

    // The mode is read before the reading; it decides whether the XY help labels show.
    const TTimeMode mode = oscillo_.TimeMode();
    HelpXY->setVisible(mode == tmXY);
    HelpXY2->setVisible(mode == tmXY);
    ActiveBoutons(false);

    litSelonMode(oscillo_, mode);
    // An XY figure is sent one period at a time unless the user asks otherwise.
    if (mode == tmXY) setChoixEnregistrement(1);

    // An acquisition counts as made only when oscillo_.stop() is false and more than 16 points
    // came back. AcqAsauver follows it, so a failed reading never triggers the save question on
    // close.
    AcqFaite = !oscillo_.stop() && oscillo_.NbrePoints() > 16;
    AcqAsauver = AcqFaite;
    lectureEnCours_ = false;
    ActiveBoutons(true);
    Oscillo->update();

    // What the driver could not read (a record cut short, an unreadable answer) follows.
    QString fin = QStringLiteral("Fin de lecture des données de l'oscilloscope");
    if (const QString m = oscillo_.messageLecture(); !m.isEmpty()) fin += QStringLiteral(" - ") + m;
    StatusBar->setText(fin);
    oscillo_.unLock();
    LabelNbreAgilent->setText(QStringLiteral("Acquis : ") + QString::number(oscillo_.NbrePoints()));
    // The point-count choice is offered only for records longer than kSeuilPas.
    PasGB->setVisible(oscillo_.NbrePoints() > envoi_dsox::kSeuilPas);
    AttenteLabel->hide();
}

void TDSOX2000OscilloForm::TracellaActionExecute() {
    ConfirmeEnvoi(true);
}

void TDSOX2000OscilloForm::NewPageActionExecute() {
    ConfirmeEnvoi(false);
}

void TDSOX2000OscilloForm::ConfirmeEnvoi(bool nouveauDocument) {
    // The question depends on whether the count box is visible and on the chosen index. An empty
    // question sends without asking.
    const QString question =
        envoi_dsox::questionNombrePoints(!PasGB->isHidden(), NbreCB->currentIndex());
    // If the user declines, nothing is narrowed or sent.
    if (!question.isEmpty() && !confirmeTitre(QStringLiteral("Envoi à Tracella"), question)) return;
    EnvoiDonnees(nouveauDocument);
}

// Narrows debut..fin as the recording choice asks. "Tout" puts the whole record back, so that a
// sending narrowed before does not shorten the next one.
void TDSOX2000OscilloForm::narrowSelonChoix() {
    const int choix = choixEnregistrement();
    // Example: with N points, "Tout" sets the bounds to 0..N-1. Choice 1 calls
    // ChercheUnTour(false) and choice 2 calls ChercheUnTour(true).
    if (choix == 0)
        oscillo_.setBornes(0, oscillo_.NbrePoints() - 1);
    else
        oscillo_.ChercheUnTour(choix == 2);
}

ChampsPage TDSOX2000OscilloForm::champsPage() const {
    return ChampsPage{EditComm->text(), NomConstEdit->text(), UniteConstEdit->text(),
                      ValeurConstEdit->text()};
}

bool TDSOX2000OscilloForm::EnvoiDonnees(bool nouveauDocument) {
    bool recu = false;
    {
        // The inner block restores the cursor before the repaint and the state changes below.
        CurseurAttente attente;
        narrowSelonChoix();
        const QList<QByteArray> lignes =
            texteTransfertDSOX(oscillo_, nouveauDocument, choixEnregistrement() != 0,
                               nombreChoisi(), champsPage(), QApplication::applicationFilePath());
        // An empty envoiTracella counts as not received.
        recu = envoiTracella && envoiTracella(nouveauDocument, lignes);
    }
    Oscillo->update();
    // A sending Tracella never got leaves the acquisition unsaved and offers no new page.
    if (!recu) return false;
    // A successful sending enables New page and clears the save question on close.
    FichierTracellaCree = true;
    AcqAsauver = false;
    ActiveBoutons(!lectureEnCours_);
    return true;
}

void TDSOX2000OscilloForm::FileSaveActionExecute() {
    // With no chooser, or with an empty name (a cancelled dialog), nothing is saved.
    const QString nom = choisitFichierCSV ? choisitFichierCSV() : QString();
    if (!nom.isEmpty()) FileSaveActionAccept(nom);
}

void TDSOX2000OscilloForm::FileSaveActionAccept(const QString& nomFichier) {
    // A name typed without extension gets ".csv", so that a double-click opens it.
    SaveData(nomFichierCSV(nomFichier, QStringLiteral("csv")));
}

bool TDSOX2000OscilloForm::SaveData(const QString& nomFichier) {
    CurseurAttente attente;
    narrowSelonChoix();
    // The options are fetched again at each save, so a replaced hook takes effect at the next
    // save.
    const OptionsCsvDSOX options = optionsCSV ? optionsCSV() : OptionsCsvDSOX{};
    const QByteArray csv =
        csvDSOX(oscillo_, options.separateur, platform::decimalSeparator(), options.dataOnly);
    // The old file stays whole until the new one is complete; a failure is shown to the user
    // and the acquisition stays marked unsaved.
    const bool ok = ecritFichierExport(nomFichier, csv);
    Oscillo->update();
    if (!ok) return false;
    AcqAsauver = false;
    return true;
}

void TDSOX2000OscilloForm::UnLockActionExecute() {
    oscillo_.unLock();
    UnLockAction->setEnabled(false);
}

bool TDSOX2000OscilloForm::mayClose() {
    // With nothing unsaved, the window closes without asking.
    if (!AcqAsauver) return true;
    switch (platform::askYesNoCancel(QStringLiteral("Sauvegarde"))) {
        case platform::Answer::Yes:
            // A file dialog the user cancelled, or a file that could not be written, keeps
            // the acquisition unsaved: the window stays.
            FileSaveActionExecute();
            return !AcqAsauver;
        case platform::Answer::No:
            return true;
        case platform::Answer::Cancel:
            break;
    }
    // Only Cancel reaches this point, and the window stays open.
    return false;
}

void TDSOX2000OscilloForm::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // surFermeture runs only once closing is certain, after any save.
    if (surFermeture) surFermeture();
    event->accept();
}

void TDSOX2000OscilloForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Showing the window refreshes the action states.
    ActiveBoutons(!lectureEnCours_);
}

void TDSOX2000OscilloForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Coming back to the window during a reading must not offer a second reading.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ActiveBoutons(!lectureEnCours_);
}

bool TDSOX2000OscilloForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter watches the whole application, so it first lets through every event that is not a
    // key press, and then every widget of another window.
    if (event->type() != QEvent::KeyPress) return false;
    auto* cible = qobject_cast<QWidget*>(watched);
    if (cible == nullptr || cible->window() != this) return false;
    const auto* touche = static_cast<QKeyEvent*>(event);
    // Only a plain space triggers a reading; Ctrl+Space and the like pass on.
    if (touche->key() != Qt::Key_Space || touche->modifiers() != Qt::NoModifier) return false;
    // A space typed into a text field is text.
    if (qobject_cast<QLineEdit*>(cible) != nullptr) return false;
    // While reading is disabled, the space goes on to the focused widget.
    if (!DigitizeAction->isEnabled()) return false;
    DigitizeAction->trigger();
    // Returning true consumes the key, so a focused button is not also pressed by the space.
    return true;
}
