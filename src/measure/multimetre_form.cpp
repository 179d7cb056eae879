/*
 * Builds the multimeter window around a TMultimetre and wires its controls. The left panel sends
 * time base, channel and trigger commands through reglages_. The centre splits the oscilloscope
 * trace, drawn by GrapheOsc from oscillo_, above the frequency-response view. The right panel
 * holds one group box per quantity with its statistics views, and the bottom holds the frequency
 * range, the axis choice and the page fields. GrapheMult is bound to Mult.GrapheMult, so the views
 * and the measuring object share one graph, while the statistics tables and the red warnings sit
 * outside any layout and are placed by hand on resize.
 */
#include "measure/multimetre_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "drivers/agilent.h"
#include "drivers/mesures_partagees.h"
#include "measure/stat_vues.h"
#include "measure/vue_graphe_mult.h"
#include "platform/clock.h"
#include "quantities/float_edit.h"
#include "scope/zone_trace.h"

namespace {

// One fixed 24 by 22 size for every small command button of the panels.
QToolButton* bouton(const QString& texte, const QString& aide, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(texte);
    b->setToolTip(aide);
    b->setAutoRaise(false);
    b->setFixedSize(24, 22);
    return b;
}

// A sunken, centred panel for values the window rewrites.
QLabel* etiquetteCadre(const QString& texte, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Red warnings lie over the graph: the transparent background lets the graph show through, and
// they start hidden.
QLabel* alerte(const QString& texte, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background: transparent;"));
    l->adjustSize();
    l->hide();
    return l;
}

}  // namespace

TMultimetreForm::TMultimetreForm(TAgilent& agilent, QWidget* parent)
    : QMainWindow(parent),
      Mult(agilent),
      GrapheMult(Mult.GrapheMult),
      oscillo_(agilent),
      reglages_(agilent),
      GrapheOsc([this] { return oscillo_.trace(); }) {
    setWindowTitle(QStringLiteral("Mesures"));
    // A white, self-filling backdrop under every panel.
    auto* fond = new QWidget(this);
    fond->setAutoFillBackground(true);
    QPalette pal = fond->palette();
    pal.setColor(QPalette::Window, Qt::white);
    fond->setPalette(pal);
    creeActions();
    auto* corps = new QVBoxLayout(fond);
    corps->setContentsMargins(2, 2, 2, 2);
    // Settings panel, centre and value panel side by side; only the centre stretches.
    auto* rangee = new QHBoxLayout;
    rangee->addWidget(creePanneauReglage());
    rangee->addWidget(creeCentre(), 1);
    rangee->addWidget(creePanneauValeur());
    corps->addLayout(rangee, 1);
    corps->addWidget(creeBas());
    setCentralWidget(fond);
    setMinimumSize(800, 600);
    resize(890, 642);

    // The scope trace is drawn over the whole ZoneTrace, with the clip passed along.
    GrapheOsc.PaintBox = OscilloBis;
    OscilloBis->OnPaint = [this](QPainter& p, const QRect& clip) {
        GrapheOsc.DrawG(p, OscilloBis->rect(), clip);
    };
    // The frequency-response view shows no current-value crosses.
    Oscillo->avecCurseur = false;

    // The range fields are seeded from the frequency quantity once InitVoies has set it.
    Mult.InitVoies();
    EditMini->setValue(GrapheMult.voies[0].mini);
    EditMaxi->setValue(GrapheMult.voies[0].maxi);
    MajTitres();

    // The timer is connected here but not started.
    Timer.setInterval(int(platform::scaled(5000)));
    connect(&Timer, &QTimer::timeout, this, &TMultimetreForm::TimerTimer);
    // The driver's progress goes to this window's bar.
    agilent.ProgressBar = ProgressBar;
    // Keys reach the window before its controls (the space bar records a point).
    qApp->installEventFilter(this);
    MajActions();
}

TMultimetreForm::~TMultimetreForm() {
    // The application-wide filter goes first, so no event reaches a window being torn down.
    qApp->removeEventFilter(this);
    // Unbinds the bar only if it is still this window's.
    if (Mult.agilent().ProgressBar == ProgressBar) Mult.agilent().ProgressBar = nullptr;
    // The views unbind themselves from the graph and the statistics, which are members and
    // die before the child widgets would.
    for (std::size_t q = 0; q < 4; ++q) {
        delete StringGrid[q];
        delete PaintBoxStat[q];
    }
    // Oscillo draws GrapheMult as well, so it goes before the members too.
    delete Oscillo;
}

void TMultimetreForm::creeActions() {
    // A fixed, text-only toolbar; the lambda gives each action the same tooltip and status tip.
    auto* barre = addToolBar(QStringLiteral("Actions"));
    barre->setMovable(false);
    barre->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto action = [&](const QString& texte, const QString& aide) {
        auto* a = barre->addAction(texte);
        a->setToolTip(aide);
        a->setStatusTip(aide);
        return a;
    };
    EnregistreAction1 =
        action(QStringLiteral("&Acquisition"), QStringLiteral("Acquérir le point courant"));
    StopAction1 =
        action(QStringLiteral("A&rrêter"), QStringLiteral("Arrêter l'acquisition courante"));
    activeAction1 =
        action(QStringLiteral("A&ctiver"), QStringLiteral("Activer la mise à jour en continu"));
    // Checkable: its state is the continuous-update switch passed on through MesureCBClick.
    activeAction1->setCheckable(true);
    ResetAction1 =
        action(QStringLiteral("Rà&Z"), QStringLiteral("Suppression de toutes les données"));
    UnLockAction1 = action(QStringLiteral("&Débloquer"),
                           QStringLiteral("Débloque le clavier de l'oscilloscope (ou touche "
                                          "Force de l'oscilloscope en bas de la zone Trigger)"));
    TracellaAction = action(QStringLiteral("T&racella"),
                            QStringLiteral("Basculer les données vers Tracella pour traitements"));
    NewPageAction = action(QStringLiteral("&Nouvelle Page"),
                           QStringLiteral("Ajouter une page au fichier courant"));
    AddAction = action(QStringLiteral("A&jouter"),
                       QStringLiteral("Ajouter des données à la page courante"));
    FileSaveAction = action(QStringLiteral("Enre&gistrer"), QStringLiteral("Enregistrer"));
    // Its status tip replaces the shorter one set by the lambda.
    FileSaveAction->setStatusTip(QStringLiteral("Enregistrer les données au format CSV"));
    // Undo has no button: added to the window, it still fires on the platform's standard undo
    // shortcut.
    UndoAction = new QAction(QStringLiteral("Défaire"), this);
    UndoAction->setToolTip(QStringLiteral("Supprimer le dernier point acquis"));
    UndoAction->setShortcut(QKeySequence::Undo);
    addAction(UndoAction);

    connect(EnregistreAction1, &QAction::triggered, this, &TMultimetreForm::EnregistreExec);
    connect(StopAction1, &QAction::triggered, this, &TMultimetreForm::StopActionExecute);
    connect(activeAction1, &QAction::triggered, this, &TMultimetreForm::MesureCBClick);
    connect(ResetAction1, &QAction::triggered, this, &TMultimetreForm::ResetActionExec);
    connect(UnLockAction1, &QAction::triggered, this, &TMultimetreForm::unlockBtnClick);
    connect(TracellaAction, &QAction::triggered, this, &TMultimetreForm::TracellaActionExecute);
    connect(NewPageAction, &QAction::triggered, this, &TMultimetreForm::NewPageActionExecute);
    connect(AddAction, &QAction::triggered, this, &TMultimetreForm::AddItemClick);
    connect(FileSaveAction, &QAction::triggered, this, &TMultimetreForm::FileSaveActionExecute);
    connect(UndoAction, &QAction::triggered, this, &TMultimetreForm::UndoExec);
}

QWidget* TMultimetreForm::creePanneauReglage() {
    // Fixed at 150 pixels, which is why the trigger radios go two to a row.
    PanelReglage = new QWidget(this);
    PanelReglage->setFixedWidth(150);
    auto* l = new QVBoxLayout(PanelReglage);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);

    // Each button forwards to the remote control; *locks* commands are followed by the
    // read-back.
    auto relie = [this](QToolButton* b, std::function<void()> commande, bool verrouille) {
        // The command and its flag are copied into the slot, so each button keeps its own.
        connect(b, &QToolButton::clicked, this,
                [this, commande, verrouille] { commandeReglage(commande, verrouille); });
    };

    auto* temps = new QGroupBox(QStringLiteral("Base de temps"), PanelReglage);
    auto* gt = new QGridLayout(temps);
    gt->setContentsMargins(4, 2, 4, 2);
    // Row 0 moves t=0 and row 1 scales the time base, each with its value label between its two
    // buttons.
    SpeedButton1 = bouton(QStringLiteral("◀"), QStringLiteral("Déplacer t=0"), temps);
    SpeedButton2 = bouton(QStringLiteral("▶"), QStringLiteral("Déplacer t=0"), temps);
    SpeedButton32 = bouton(QStringLiteral("−"), QStringLiteral("Réduire la base de temps"), temps);
    SpeedButton34 = bouton(QStringLiteral("+"), QStringLiteral("Dilater la base de temps"), temps);
    BaseDeTempsLabel = etiquetteCadre(QString(), temps);
    gt->addWidget(SpeedButton1, 0, 0);
    gt->addWidget(new QLabel(QStringLiteral(" Position "), temps), 0, 1, Qt::AlignCenter);
    gt->addWidget(SpeedButton2, 0, 2);
    gt->addWidget(SpeedButton32, 1, 0);
    gt->addWidget(BaseDeTempsLabel, 1, 1);
    gt->addWidget(SpeedButton34, 1, 2);
    l->addWidget(temps);
    // Every time-base command passes the current baseDeTemps and asks for the read-back.
    relie(
        SpeedButton1, [this] { reglages_.positionTemps(true, baseDeTemps); }, true);
    relie(
        SpeedButton2, [this] { reglages_.positionTemps(false, baseDeTemps); }, true);
    relie(
        SpeedButton32, [this] { reglages_.echelleTemps(true, baseDeTemps); }, true);
    relie(
        SpeedButton34, [this] { reglages_.echelleTemps(false, baseDeTemps); }, true);

    // Builds one channel box; the reference parameters receive the created widgets, so each call
    // fills its own channel's members.
    auto groupeVoie = [&](int n, const char* couleur, QToolButton*& haut, QToolButton*& bas,
                          QToolButton*& dilate, QToolButton*& reduit, QLabel*& offset,
                          QLabel*& calibre) {
        auto* g = new QGroupBox(QStringLiteral("Voie %1").arg(n), PanelReglage);
        // The colour matches the channel's value box on the right: yellow for 1, lime for 2.
        g->setStyleSheet(
            QStringLiteral("QGroupBox { background: %1; }").arg(QLatin1String(couleur)));
        auto* gl = new QGridLayout(g);
        gl->setContentsMargins(4, 2, 4, 2);
        haut = bouton(QStringLiteral("▲"), QStringLiteral("Déplacer"), g);
        bas = bouton(QStringLiteral("▼"), QStringLiteral("Déplacer"), g);
        dilate = bouton(QStringLiteral("+"), QStringLiteral("Dilater l'échelle"), g);
        reduit = bouton(QStringLiteral("−"), QStringLiteral("Réduire l'échelle"), g);
        offset = etiquetteCadre(QStringLiteral(" Position "), g);
        calibre = etiquetteCadre(QStringLiteral(" Calibre "), g);
        gl->addWidget(haut, 0, 0);
        gl->addWidget(offset, 0, 1);
        gl->addWidget(bas, 0, 2);
        gl->addWidget(reduit, 1, 0);
        gl->addWidget(calibre, 1, 1);
        gl->addWidget(dilate, 1, 2);
        l->addWidget(g);
        // Moving a channel skips the read-back; changing its scale asks for it.
        relie(
            haut, [this, n] { reglages_.positionVoie(n, true); }, false);
        relie(
            bas, [this, n] { reglages_.positionVoie(n, false); }, false);
        relie(
            reduit, [this, n] { reglages_.echelleVoie(n, true); }, true);
        relie(
            dilate, [this, n] { reglages_.echelleVoie(n, false); }, true);
    };
    groupeVoie(1, "yellow", posupBtn, posDnBtn, scaleUpBtn, scaleDnBtn, Offset1Label,
               Calibre1Label);
    // For channel 2, SpeedButton3 moves the trace up and SpeedButton4 moves it down.
    groupeVoie(2, "lime", SpeedButton3, SpeedButton4, Scale2UpBtn, scale2DnBtn, Offset2Label,
               Calibre2Label);

    auto* declenchement = new QGroupBox(QStringLiteral("Déclenchement"), PanelReglage);
    auto* ld = new QVBoxLayout(declenchement);
    ld->setContentsMargins(4, 2, 4, 2);
    ld->setSpacing(1);
    // numero tells TriggerClick which group was clicked: 0 source, 1 mode, 2 slope.
    auto radios = [&](const QString& titre, const QStringList& items, QGroupBox*& boite,
                      QButtonGroup*& groupe, int numero) {
        boite = new QGroupBox(titre, declenchement);
        // Two items to a row: the panel is narrow.
        auto* lr = new QGridLayout(boite);
        lr->setContentsMargins(2, 0, 2, 0);
        lr->setVerticalSpacing(0);
        groupe = new QButtonGroup(boite);
        for (int k = 0; k < items.size(); ++k) {
            auto* r = new QRadioButton(items[k], boite);
            // The id is the item's index, so the source ids are 0 CH1, 1 CH2 and 2 EXT.
            groupe->addButton(r, k);
            // k / 2 and k % 2 put CH1 and CH2 on row 0 and start EXT on row 1.
            lr->addWidget(r, k / 2, k % 2);
        }
        // Checked without a click, so idClicked is not emitted and no command is sent at start.
        groupe->button(0)->setChecked(true);
        connect(groupe, &QButtonGroup::idClicked, this,
                [this, numero](int id) { TriggerClick(numero, id); });
        ld->addWidget(boite);
    };
    radios(QStringLiteral("Source"),
           {QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT")}, TriggerSourceRG,
           TriggerSource, 0);
    radios(QStringLiteral("Mode"), {QStringLiteral("Auto"), QStringLiteral("Normal")},
           TriggerModeRG, TriggerMode, 1);
    radios(QStringLiteral("Pente"), {QStringLiteral("Up"), QStringLiteral("Down")}, TriggerSlopeRG,
           TriggerSlope, 2);
    auto* niveau = new QHBoxLayout;
    levelDnBtn = bouton(QStringLiteral("▼"), QStringLiteral("Changer le niveau de déclenchement"),
                        declenchement);
    levelUpBtn = bouton(QStringLiteral("▲"), QStringLiteral("Changer le niveau de déclenchement"),
                        declenchement);
    LevelLabel = new QLabel(QStringLiteral(" Niveau "), declenchement);
    niveau->addWidget(levelDnBtn);
    niveau->addWidget(LevelLabel, 1, Qt::AlignCenter);
    niveau->addWidget(levelUpBtn);
    ld->addLayout(niveau);
    // The level command takes the checked source id, 0 to 2.
    relie(
        levelUpBtn, [this] { reglages_.niveau(true, TriggerSource->checkedId()); }, false);
    relie(
        levelDnBtn, [this] { reglages_.niveau(false, TriggerSource->checkedId()); }, false);
    // The level matters only when the trigger waits for it ("Normal").
    for (QWidget* w : {static_cast<QWidget*>(LevelLabel), static_cast<QWidget*>(levelUpBtn),
                       static_cast<QWidget*>(levelDnBtn)})
        w->setVisible(false);
    l->addWidget(declenchement);

    // A disabled, unscrollable hint, sized below to five line spacings of its 8-point font plus 12
    // pixels.
    Memo1 = new QPlainTextEdit(PanelReglage);
    Memo1->setPlainText(
        QStringLiteral("Si Rmt rouge en haut de \nl'oscillo, appuyer sur la \n"
                       "touche Trigger Force \n(local) de l'oscillo pour \n"
                       "pouvoir agir dessus"));
    Memo1->setEnabled(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont petite = Memo1->font();
    petite.setPointSize(8);
    Memo1->setFont(petite);
    Memo1->setFixedHeight(5 * QFontMetrics(petite).lineSpacing() + 12);
    Memo1->setFrameShape(QFrame::NoFrame);
    l->addWidget(Memo1);
    l->addStretch(1);

    // Receives the focus after the clicks, so that the keys stay with the window.
    EditBidon = new QLineEdit(PanelReglage);
    // 1 by 1 and read-only, it can hold the focus but takes no typing.
    EditBidon->setFixedSize(1, 1);
    EditBidon->setReadOnly(true);
    l->addWidget(EditBidon);
    return PanelReglage;
}

QWidget* TMultimetreForm::creePanneauValeur() {
    auto* panneau = new QWidget(this);
    // Fixed at 200 pixels; q is 0 for the frequency, 1 and 2 for the channels, 3 for the phase.
    panneau->setFixedWidth(200);
    auto* l = new QVBoxLayout(panneau);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    const QString titres[] = {QStringLiteral("Fréquence"), QStringLiteral("Voie 1"),
                              QStringLiteral("Voie 2"), QStringLiteral("Phase=φ2-φ1")};
    // nullptr leaves the frequency box uncoloured.
    const char* couleurs[] = {nullptr, "yellow", "lime", "red"};
    for (std::size_t q = 0; q < 4; ++q) {
        auto* g = new QGroupBox(titres[q], panneau);
        if (couleurs[q])
            g->setStyleSheet(
                QStringLiteral("QGroupBox { background: %1; }").arg(QLatin1String(couleurs[q])));
        auto* gl = new QGridLayout(g);
        gl->setContentsMargins(4, 2, 4, 2);
        gl->setSpacing(2);
        LabelVoie[q] = new QLabel(g);
        QFont police = LabelVoie[q]->font();
        police.setPointSize(13);
        police.setBold(true);
        LabelVoie[q]->setFont(police);
        // The value label spans the three button columns.
        gl->addWidget(LabelVoie[q], 0, 0, 1, 3);
        StatBtn[q] = bouton(QStringLiteral("▦"), QStringLiteral("Tabeau données statistiques"), g);
        GrapheBtn[q] = bouton(QStringLiteral("▟"), QStringLiteral("Graphe statistique"), g);
        RazBtn[q] = bouton(QStringLiteral("0"), QStringLiteral("Remise à zéro"), g);
        // The statistics and graph buttons toggle their views; the reset button is a plain click.
        for (QToolButton* b : {StatBtn[q], GrapheBtn[q]}) b->setCheckable(true);
        auto* boutons = new QHBoxLayout;
        boutons->addWidget(StatBtn[q]);
        boutons->addWidget(GrapheBtn[q]);
        boutons->addWidget(RazBtn[q]);
        boutons->addStretch(1);
        if (q == 3) {
            // Checked, like phaseActive's starting value in Mult.
            PhaseCB = new QCheckBox(QStringLiteral("Phase active"), g);
            PhaseCB->setChecked(true);
            boutons->addWidget(PhaseCB);
            connect(PhaseCB, &QCheckBox::clicked, this, &TMultimetreForm::PhaseCBClick);
        }
        gl->addLayout(boutons, 1, 0, 1, 3);
        // Bound to the quantity's statistics and hidden until its button shows it.
        PaintBoxStat[q] = new TStatDessin(GrapheMult.voies[q].stat, g);
        PaintBoxStat[q]->setFixedWidth(156);
        PaintBoxStat[q]->setMinimumHeight(50);
        PaintBoxStat[q]->hide();
        gl->addWidget(PaintBoxStat[q], 2, 0, 1, 3);
        // Row 3 takes the spare height, which keeps the content at the top.
        gl->setRowStretch(3, 1);
        GroupBox[q] = g;
        // The four boxes share the height equally.
        l->addWidget(g, 1);
        // The lambdas capture an int copy of q, one for each box.
        const int n = int(q);
        connect(StatBtn[q], &QToolButton::clicked, this, [this, n] { Stat2BtnClick(n); });
        connect(GrapheBtn[q], &QToolButton::clicked, this, [this, n] { Graphe1BtnClick(n); });
        connect(RazBtn[q], &QToolButton::clicked, this, [this, n] { RazStatBtnClick(n); });
        // Only the two channel boxes and their labels are filtered; their tips invite a click to
        // change the measured quantity, and those clicks reach this window's eventFilter.
        if (q == 1 || q == 2) {
            const QString aide = QStringLiteral("cliquer pour modifier la grandeur à mesurer");
            for (QWidget* w : {static_cast<QWidget*>(g), static_cast<QWidget*>(LabelVoie[q])}) {
                w->setToolTip(QStringLiteral("Cliquer ici"));
                w->setStatusTip(aide);
            }
            g->installEventFilter(this);
            LabelVoie[q]->installEventFilter(this);
        }
    }
    ProgressBar = new QProgressBar(panneau);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(12);
    l->addWidget(ProgressBar);
    return panneau;
}

QWidget* TMultimetreForm::creeCentre() {
    auto* panel1 = new QWidget(this);
    auto* l = new QVBoxLayout(panel1);
    l->setContentsMargins(0, 0, 0, 0);
    // Trace above, response graph below; stretch factor 1 gives the graph any extra height.
    Splitter = new QSplitter(Qt::Vertical, panel1);
    OscilloBis = new ZoneTrace(Splitter);
    Oscillo = new TVueGrapheMult(GrapheMult, Splitter);
    Splitter->addWidget(OscilloBis);
    Splitter->addWidget(Oscillo);
    Splitter->setStretchFactor(1, 1);
    l->addWidget(Splitter);
    // Parented to Oscillo, the warnings overlay the graph and move with it.
    LabelErreur = alerte(QStringLiteral("Données incorrectes (calibre ?)"), Oscillo);
    LabelErreurLecture = alerte(QStringLiteral("Données instables (cf Avg)"), Oscillo);
    LabelDeuxPeriodes = alerte(QStringLiteral("Moins de deux périodes ?"), Oscillo);
    LabelErreurAcq = alerte(QStringLiteral("Erreur sur une mesure => point non acquis"), Oscillo);
    // The statistics tables lie over the graph's right edge, beside their group boxes.
    for (std::size_t q = 0; q < 4; ++q)
        StringGrid[q] = new TStatGrille(GrapheMult.voies[q].stat, panel1);
    return panel1;
}

QWidget* TMultimetreForm::creeBas() {
    auto* bas = new QWidget(this);
    auto* l = new QVBoxLayout(bas);
    l->setContentsMargins(0, 0, 0, 0);
    auto* options = new QGroupBox(QStringLiteral("Options"), bas);
    auto* lo = new QHBoxLayout(options);
    lo->setContentsMargins(4, 2, 4, 2);
    // Freq. min accepts 1 to 100 Hz, Freq. max 100 Hz to 1 MHz.
    EditMini = new TFloatEdit(options);
    EditMini->setNomUnite(QStringLiteral("Hz"));
    EditMini->setMinValue(1);
    EditMini->setMaxValue(100);
    EditMini->setFixedWidth(90);
    EditMaxi = new TFloatEdit(options);
    EditMaxi->setNomUnite(QStringLiteral("Hz"));
    EditMaxi->setMinValue(100);
    EditMaxi->setMaxValue(1000000);
    EditMaxi->setFixedWidth(90);
    lo->addWidget(new QLabel(QStringLiteral("Freq.  min"), options));
    lo->addWidget(EditMini);
    lo->addWidget(new QLabel(QStringLiteral("Freq. max"), options));
    lo->addWidget(EditMaxi);
    logCB = new QCheckBox(QStringLiteral("Axe logarithmique"), options);
    // Checked, like the log axis that InitVoies sets.
    logCB->setChecked(true);
    lo->addWidget(logCB);
    lo->addWidget(new QLabel(QStringLiteral("Source freq.   "), options));
    Voie1Btn = new QRadioButton(QStringLiteral("Voie 1"), options);
    Voie2Btn = new QRadioButton(QStringLiteral("Voie 2"), options);
    Voie2Btn->setChecked(true);
    lo->addWidget(Voie1Btn);
    lo->addWidget(Voie2Btn);
    lo->addStretch(1);
    l->addWidget(options);

    auto* page = new QGroupBox(QStringLiteral("Paramètre de page      "), bas);
    auto* lp = new QHBoxLayout(page);
    lp->setContentsMargins(4, 2, 4, 2);
    NomEdit = new QLineEdit(page);
    UniteEdit = new QLineEdit(page);
    ValeurConstEdit = new QLineEdit(page);
    CommEdit = new QLineEdit(page);
    NomEdit->setFixedWidth(40);
    UniteEdit->setFixedWidth(40);
    ValeurConstEdit->setFixedWidth(60);
    lp->addWidget(new QLabel(QStringLiteral("Symbole"), page));
    lp->addWidget(NomEdit);
    lp->addWidget(new QLabel(QStringLiteral("Unité"), page));
    lp->addWidget(UniteEdit);
    lp->addWidget(new QLabel(QStringLiteral("Valeur"), page));
    lp->addWidget(ValeurConstEdit);
    lp->addWidget(new QLabel(QStringLiteral("Signification"), page));
    lp->addWidget(CommEdit, 1);
    l->addWidget(page);

    // The axis choice reaches the graph at once.
    connect(logCB, &QCheckBox::clicked, this, [this](bool coche) {
        GrapheMult.voies[0].AxeLog = coche;
        redessine();
        focusBidon();
    });
    // Sets the channel that the frequency is read on.
    connect(Voie1Btn, &QRadioButton::clicked, this, [this] {
        GrapheMult.voies[0].NumVoie = 1;
        focusBidon();
    });
    connect(Voie2Btn, &QRadioButton::clicked, this, [this] {
        GrapheMult.voies[0].NumVoie = 2;
        focusBidon();
    });
    // textChanged fires at each keystroke, so the range follows the typing; finishing an edit
    // hands the focus back to EditBidon.
    connect(EditMini, &QLineEdit::textChanged, this, &TMultimetreForm::EditMiniChange);
    connect(EditMaxi, &QLineEdit::textChanged, this, &TMultimetreForm::EditMaxiChange);
    connect(EditMini, &QLineEdit::editingFinished, this, &TMultimetreForm::focusBidon);
    connect(EditMaxi, &QLineEdit::editingFinished, this, &TMultimetreForm::focusBidon);
    return bas;
}

void TMultimetreForm::placeEtiquettes() {
    // Stacked at x 12 and 30 pixels apart: y 20, 50, 80, 110.
    int y = 20;
    for (QLabel* l : {LabelErreur, LabelErreurLecture, LabelDeuxPeriodes, LabelErreurAcq}) {
        // Resized to their current text before they are moved.
        l->adjustSize();
        l->move(12, y);
        y += 30;
    }
}

void TMultimetreForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    QWidget* panel1 = Splitter->parentWidget();
    // With the trace shown, it gets 2/5 of the panel height and the graph the rest: 601 pixels
    // give 240 and 361, and the subtraction keeps the sum exact.
    if (!OscilloBis->isHidden()) {
        const int h = panel1->height();
        Splitter->setSizes({h * 2 / 5, h - h * 2 / 5});
    }
    // Grids and warnings are outside any layout and must follow by hand.
    placeGrilles();
}

void TMultimetreForm::placeGrilles() {
    QWidget* panel1 = Splitter->parentWidget();
    for (std::size_t q = 0; q < 4; ++q) {
        // Each table lines up with the top of its group box, mapped through the window into
        // panel1's coordinates.
        const QPoint haut = GroupBox[q]->mapTo(this, QPoint(0, 0));
        const QPoint dans = panel1->mapFrom(this, haut);
        // Placed 238 pixels in from panel1's right edge; a box that lies above panel1's top clamps
        // the table to y 0.
        StringGrid[q]->move(panel1->width() - 238, std::max(0, dans.y()));
    }
    placeEtiquettes();
}
