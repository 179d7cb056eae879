/*
 * Builds the Bode window: the tool bar actions, the right-hand panel of bounded fields, the scope
 * trace above the Bode graph in a vertical splitter, and the five graph channels. The constructor
 * wires the field edits to their handlers, points the sweep's set-up messages at an overlay label
 * and installs the default Tracella and CSV hooks. Each showing then picks the generator, caption
 * and level bound in prepareAffichage. After that it queues the instrument set-up once, only when
 * no sweep runs and the generator answers. The destructor stops the sweep and detaches its
 * progress bar from the scope driver.
 */
#include "bode/bode_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "bode/aide_bode.h"
#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "export/form_dde.h"
#include "quantities/float_edit.h"
#include "quantities/folders.h"

namespace {

// A bold label in a given text colour, used for the panel captions and for the error and info
// overlays drawn over the graph.
QLabel* etiquetteGrasse(const QString& texte, const QColor& couleur, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, couleur);
    l->setPalette(p);
    return l;
}

// A numeric field limited to [mini, maxi] with its unit. The value is set after the bounds, so the
// field already has its range when the value arrives.
TFloatEdit* champ(double mini, double maxi, double valeur, const QString& unite, QWidget* parent) {
    auto* e = new TFloatEdit(parent);
    e->setMinValue(mini);
    e->setMaxValue(maxi);
    e->setNomUnite(unite);
    e->setEditorEnabled(false);
    e->setValue(valeur);
    return e;
}

}  // namespace

// Members are built in declaration order, so externe_ exists before balayage_ takes it. The sweep
// starts on the external generator, and prepareAffichage switches it at each showing. GrapheOsc
// reads its trace through oscillo_, which is built before it.
TBodeForm::TBodeForm(TAgilent& agilent, TGBF& gbf, QWidget* parent)
    : QWidget(parent, Qt::Window),
      agilent_(agilent),
      gbf_(gbf),
      interne_(agilent),
      externe_(gbf),
      balayage_(agilent, externe_),
      oscillo_(agilent),
      GrapheOsc([this] { return oscillo_.trace(); }) {
    setWindowTitle(QStringLiteral("Diagramme de Bode auto"));
    creeActions();

    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(12);

    GBFLabel = etiquetteGrasse(QString(), Qt::red, this);
    OscilloBis = new QWidget(this);
    OscilloBis->setMinimumHeight(200);
    // Events of the trace widget pass through eventFilter first.
    OscilloBis->installEventFilter(this);
    // The scope trace is drawn on OscilloBis.
    GrapheOsc.PaintBox = OscilloBis;
    Oscillo = new QWidget(this);
    Oscillo->setAutoFillBackground(false);
    Oscillo->setMinimumSize(400, 250);
    Oscillo->installEventFilter(this);
    SplitterOscillo = new QSplitter(Qt::Vertical, this);
    SplitterOscillo->addWidget(OscilloBis);
    SplitterOscillo->addWidget(Oscillo);
    // Index 1 is Oscillo, so the Bode graph takes any extra height the splitter gains.
    SplitterOscillo->setStretchFactor(1, 1);

    FrequenceTB = new QSlider(Qt::Horizontal, this);
    FrequenceTB->setRange(0, 100);
    FrequenceTB->setSingleStep(2);
    FrequenceTB->setPageStep(10);
    FrequenceTB->setTickInterval(5);
    FrequenceTB->setTickPosition(QSlider::TicksBelow);
    // Events of the frequency slider pass through eventFilter first.
    FrequenceTB->installEventFilter(this);

    // Both labels are children of Oscillo, so they float over the graph at the spots
    // placeEtiquettes gives them. They stay hidden until there is something to say.
    LabelErreurLecture =
        etiquetteGrasse(QStringLiteral(" Erreur de mesure de l'oscilloscope "), Qt::red, Oscillo);
    LabelErreurLecture->setAutoFillBackground(true);
    LabelErreurLecture->hide();
    LabelInfo =
        etiquetteGrasse(QStringLiteral(" Initialisation de l'oscilloscope "), Qt::black, Oscillo);
    LabelInfo->setAutoFillBackground(true);
    LabelInfo->hide();

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(GBFLabel);
    gauche->addWidget(SplitterOscillo, 1);
    gauche->addWidget(FrequenceTB);
    auto* milieu = new QHBoxLayout;
    milieu->addLayout(gauche, 1);
    milieu->addWidget(creePanneau());
    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(4, 0, 4, 4);
    tout->addWidget(ToolBar1);
    tout->addWidget(ProgressBar);
    tout->addLayout(milieu, 1);

    connect(EditMini, &QLineEdit::textChanged, this, &TBodeForm::EditMiniChange);
    connect(EditMaxi, &QLineEdit::textChanged, this, &TBodeForm::EditMaxiChange);
    connect(EditPas, &QLineEdit::textChanged, this, &TBodeForm::EditMaxiChange);
    // Whatever handler ran, finishing an edit of the span or the step repaints the Bode graph.
    for (QLineEdit* e : {static_cast<QLineEdit*>(EditMini), static_cast<QLineEdit*>(EditMaxi),
                         static_cast<QLineEdit*>(EditPas)})
        connect(e, &QLineEdit::editingFinished, Oscillo, qOverload<>(&QWidget::update));
    connect(VeffEdit, &QLineEdit::textChanged, this, &TBodeForm::VeffEditChange);
    connect(BodeManuelCB, &QCheckBox::clicked, this, &TBodeForm::BodeManuelCBClick);
    connect(dbCB, &QCheckBox::clicked, this, &TBodeForm::dbCBClick);

    InitVoies();
    // The sweep reports its set-up progress through the info overlay; an empty text hides it.
    balayage_.afficheInfo = [this](const QString& t) { afficheInfo(t); };
    // By default the rows go to the shared TFormDDE instance with an empty third argument. Tests
    // or the main window can replace this hook.
    envoiTracella = [](Tenvoi ordre, const QList<QByteArray>& lignes) {
        return TFormDDE::instance().Execute(ordre, lignes, QString());
    };
    choisitFichierCSV = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer"), dossierDocuments(),
                                            QStringLiteral("Tableur CSV (*.csv)"));
    };
    // The handlers run once with the initial field values, the same path an edit takes.
    EditMiniChange();
    EditMaxiChange();
    BodeManuelCBClick();
    // True puts the commands in their rest state: no sweep and no step are pending.
    etatCommandes(true);
    resize(1000, 680);
}

// Stopping first ends any running wait of the sweep before the members go. The driver's
// progress-bar pointer is cleared only if it still names this window's bar, since prepareAffichage
// hands it over at each showing.
TBodeForm::~TBodeForm() {
    balayage_.arrete();
    if (agilent_.ProgressBar == ProgressBar) agilent_.ProgressBar = nullptr;
}

// Fills the five channels: 0 frequency, 1 V1, 2 V2, 3 phase, 4 gain. All use NumVoie 1 except V2,
// which uses 2. The phase alone may be negative, and its range of -185 to 185 leaves room past
// ±180.
void TBodeForm::InitVoies() {
    const auto decrit = [this](int k, const QString& nom, const QString& unite,
                               const QString& signif, bool positive, TCalculIncertitude ci,
                               double mini, double maxi) {
        Tvoie& v = GrapheMult.voies[static_cast<std::size_t>(k)];
        v.Nom = nom;
        v.nomUnite = unite;
        v.Signif = signif;
        v.Positive = positive;
        v.CalculIncertitude = ci;
        v.mini = mini;
        v.maxi = maxi;
        v.NumVoie = 1;
        v.oldValeur = 0;
    };
    decrit(0, QStringLiteral("f"), QStringLiteral("Hz"), QStringLiteral("fréquence"), true, ciNone,
           100, 1000);
    decrit(1, QStringLiteral("V1"), QStringLiteral("V"), QStringLiteral("tension efficace"), true,
           ciTensionEff, 0, 10);
    decrit(2, QStringLiteral("V2"), QStringLiteral("V"), QStringLiteral("tension efficace"), true,
           ciTensionEff, 0, 10);
    decrit(3, QStringLiteral("phi"), QStringLiteral("°"), QStringLiteral("Phase 1/2"), false,
           ciPhase, -185, 185);
    decrit(4, QStringLiteral("G"), QStringLiteral("dB"), QStringLiteral("Gain"), true, ciGain, 0,
           1.5);
    // Frequency and gain use logarithmic axes. V1 and V2 are described but not drawn.
    GrapheMult.voies[0].AxeLog = true;
    GrapheMult.voies[1].active = false;
    GrapheMult.voies[2].active = false;
    GrapheMult.voies[2].NumVoie = 2;
    GrapheMult.voies[3].active = true;
    GrapheMult.voies[4].active = true;
    GrapheMult.voies[4].miniLog = 0.009;
    GrapheMult.voies[4].AxeLog = true;
    // Any redraw the graph asks for repaints the Oscillo widget, where the Bode graph is shown.
    GrapheMult.redessine = [this] { Oscillo->update(); };
}

void TBodeForm::creeActions() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets a text-only tool button, a tooltip only when one is given, and its slot on
    // triggered.
    const auto action = [this](const QString& texte, const QString& bulle, auto slot) {
        QAction* a = ToolBar1->addAction(texte);
        if (!bulle.isEmpty()) a->setToolTip(bulle);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    EnregistreAction = action(QStringLiteral("Acquisition"),
                              QStringLiteral("Démarrer l'enregistrement du diagramme"),
                              &TBodeForm::EnregistreExec);
    StopAction = action(QStringLiteral("Arrêter"), QStringLiteral("Arrêter l'acquisition courante"),
                        &TBodeForm::StopActionExecute);
    UndoAction = action(QStringLiteral("Défaire"), QString(), &TBodeForm::UndoActionExecute);
    ResetAction = action(QStringLiteral("RàZ"), QStringLiteral("Suppression de toutes les données"),
                         &TBodeForm::ResetActionExec);
    UnLockAction =
        action(QStringLiteral("Débloquer"), QStringLiteral("Débloque le clavier de l'oscilloscope"),
               &TBodeForm::UnLockActionExecute);
    TracellaAction = action(QStringLiteral("Tracella"),
                            QStringLiteral("Basculer les données vers Tracella pour traitements"),
                            &TBodeForm::TracellaActionExecute);
    NewPageAction = action(QStringLiteral("Nouvelle Page"),
                           QStringLiteral("Ajouter une page au fichier courant"),
                           &TBodeForm::NewPageActionExecute);
    // No page can be added at first.
    NewPageAction->setEnabled(false);
    FileSaveAction =
        action(QStringLiteral("Enregistrer"), QString(), &TBodeForm::FileSaveActionExecute);
    AideAction = action(QStringLiteral("Aide"), QString(), &TBodeForm::AideActionExecute);
}

// A fixed-width column of group boxes. The initial field values (100 Hz, 1000 Hz, 10 Hz step, 1 V,
// phase active) match the defaults of ReglagesBode.
QWidget* TBodeForm::creePanneau() {
    PanelValeur = new QWidget(this);
    PanelValeur->setFixedWidth(230);
    auto* colonne = new QVBoxLayout(PanelValeur);
    colonne->setContentsMargins(0, 0, 0, 0);

    GroupBoxFreq = new QGroupBox(QStringLiteral("Fréquence"), PanelValeur);
    LabelFreq = etiquetteGrasse(QStringLiteral(" f="), Qt::black, GroupBoxFreq);
    EditMini = champ(10, 100000, 100, QStringLiteral("Hz"), GroupBoxFreq);
    EditMaxi = champ(100, 1000000, 1000, QStringLiteral("Hz"), GroupBoxFreq);
    EditPas = champ(1, 100, 10, QStringLiteral("Hz"), GroupBoxFreq);
    PasLabel = new QLabel(QStringLiteral("Pas"), GroupBoxFreq);
    BodeManuelCB = new QCheckBox(QStringLiteral("Pas fixe manuel"), GroupBoxFreq);
    auto* f = new QFormLayout(GroupBoxFreq);
    f->addRow(LabelFreq);
    f->addRow(QStringLiteral("Mini"), EditMini);
    f->addRow(QStringLiteral("Maxi"), EditMaxi);
    f->addRow(PasLabel, EditPas);
    f->addRow(BodeManuelCB);

    GainGB = new QGroupBox(QStringLiteral("Gain=V2/V1"), PanelValeur);
    GainLabel = etiquetteGrasse(QStringLiteral(" G="), Qt::blue, GainGB);
    dbCB = new QCheckBox(QStringLiteral("dB"), GainGB);
    dbCB->setChecked(true);
    LabelGBFCH1 = new QLabel(QStringLiteral("GBF relié à la voie 1"), GainGB);
    auto* g = new QVBoxLayout(GainGB);
    g->addWidget(GainLabel);
    g->addWidget(dbCB);
    g->addWidget(LabelGBFCH1);

    PhaseGB = new QGroupBox(QStringLiteral("Phase=(1,2)"), PanelValeur);
    PhaseLabel = etiquetteGrasse(QStringLiteral(" phi="), Qt::red, PhaseGB);
    PhaseCB = new QCheckBox(QStringLiteral("Active"), PhaseGB);
    PhaseCB->setChecked(true);
    auto* p = new QVBoxLayout(PhaseGB);
    p->addWidget(PhaseLabel);
    p->addWidget(PhaseCB);

    auto* niveau = new QGroupBox(QStringLiteral("Tension efficace GBF"), PanelValeur);
    // The upper bound 7 is replaced at each showing by prepareAffichage: 1.75 with the built-in
    // generator.
    VeffEdit = champ(0.01, 7, 1, QStringLiteral("V"), niveau);
    auto* n = new QVBoxLayout(niveau);
    n->addWidget(VeffEdit);

    auto* parametre = new QGroupBox(QStringLiteral("Paramètre"), PanelValeur);
    NomEdit = new QLineEdit(parametre);
    UniteEdit = new QLineEdit(parametre);
    ValeurConstEdit = new QLineEdit(parametre);
    CommEdit = new QLineEdit(parametre);
    auto* k = new QFormLayout(parametre);
    k->addRow(QStringLiteral("Symbole"), NomEdit);
    k->addRow(QStringLiteral("Unité"), UniteEdit);
    k->addRow(QStringLiteral("Valeur"), ValeurConstEdit);
    k->addRow(QStringLiteral("Signification"), CommEdit);

    for (QWidget* w : {static_cast<QWidget*>(GroupBoxFreq), static_cast<QWidget*>(GainGB),
                       static_cast<QWidget*>(PhaseGB), static_cast<QWidget*>(niveau),
                       static_cast<QWidget*>(parametre)})
        colonne->addWidget(w);
    // The stretch keeps the group boxes packed at the top of the column.
    colonne->addStretch();
    return PanelValeur;
}

// What the window shows of the instruments: caption, generator line, level bound, and the
// scope trace only with the DSO3000's transport. Nothing here talks to an instrument.
void TBodeForm::prepareAffichage() {
    // Only the libusb transport counts as the DSO3000. It alone shows the scope trace and the
    // progress bar; other transports are named by the driver's identifier.
    const bool dso3000 = agilent_.usb == oLibUSB;
    OscilloBis->setVisible(dso3000);
    ProgressBar->setVisible(dso3000);
    // The driver gets this window's bar at every showing; the destructor takes it back.
    agilent_.ProgressBar = ProgressBar;
    setWindowTitle(QStringLiteral("Diagramme de Bode auto, mesures par ") +
                   (dso3000 ? QStringLiteral("Agilent DSO3000 USB")
                            : QString::fromLatin1(agilent_.identificateur)));
    // gbfInterne is read here, so a change made before the showing reaches the sweep now.
    GenerateurBode& g = gbfInterne ? static_cast<GenerateurBode&>(interne_) : externe_;
    balayage_.setGenerateur(g);
    if (!generateurDisponible())
        GBFLabel->setText(
            QStringLiteral("Aucun GBF ne répond : pas de diagramme de Bode possible"));
    else if (gbfInterne)
        GBFLabel->setText(QStringLiteral("Commande du GBF interne de ") + g.identificateur());
    else
        GBFLabel->setText(QStringLiteral("Commande du GBF ") + g.identificateur());
    VeffEdit->setMaxValue(gbfInterne ? 1.75 : 7);
}

// The built-in generator relies on the flag set from outside. The external one counts as available
// when its TGBF is open.
bool TBodeForm::generateurDisponible() const {
    return gbfInterne ? gbfInterneRepond : gbf_.getOpen();
}

// The commands are at rest only when no step is pending or queued and no acquisition runs.
void TBodeForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    prepareAffichage();
    etatCommandes(!enPas_ && !mesurePrevue_ && !balayage_.acqEnCours());
    // The instruments are set up once per showing, never while a sweep runs: activating the
    // window (a closed dialog, a click) must not move the generator under a sweep.
    if (!misEnPlace_ && !balayage_.acqEnCours() && generateurDisponible())
        QTimer::singleShot(0, this, &TBodeForm::reglageInitial);
}

// With the trace visible, it gets two fifths of the window height and the graph the rest of the
// splitter. For a 680-pixel window h is 272. qMax keeps the second size from going negative when
// the splitter is shorter than h.
void TBodeForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (OscilloBis->isVisible()) {
        const int h = height() * 2 / 5;
        SplitterOscillo->setSizes({h, qMax(0, SplitterOscillo->height() - h)});
    }
}

// adjustSize comes first so each label fits its current text. The fixed offsets stack the info
// label below the error label, so both can show at once.
void TBodeForm::placeEtiquettes() {
    LabelErreurLecture->adjustSize();
    LabelInfo->adjustSize();
    LabelErreurLecture->move(8, 48);
    LabelInfo->move(8, 96);
}

void TBodeForm::afficheInfo(const QString& texte) {
    LabelInfo->setText(texte);
    LabelInfo->setVisible(!texte.isEmpty());
    placeEtiquettes();
    // repaint paints at once, rather than at the next event-loop pass as update would.
    LabelInfo->repaint();
}
