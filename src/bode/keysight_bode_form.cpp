/*
 * Builds the window for the oscilloscope's built-in frequency response analysis and ties its
 * toolbar to an analysis object and to two exports. The constructor lays out the toolbar, the
 * graph, the status bar and the side panel, fills the graph's frequency, phase and gain columns,
 * and installs default hooks for Tracella and for choosing a CSV file. "Acquisition" copies the
 * panel's settings into the analysis, waits for it to end, then reads its table into the graph;
 * "Lire" reads the table at any time. The flags acqEnCours and acqASauver decide which actions are
 * enabled and whether closing asks to save, so etatCommandes is called after either one changes.
 */
#include "bode/keysight_bode_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "bode/aide_bode.h"
#include "drivers/agilent.h"
#include "export/csv_file.h"
#include "export/csv_options.h"
#include "export/csv_save_dialog.h"
#include "export/export_file.h"
#include "export/options_csv.h"
#include "platform/decimal.h"
#include "platform/dialogs.h"
#include "quantities/float_edit.h"
#include "quantities/folders.h"

const QString TKeysightBodeForm::kTitre =
    QStringLiteral("Diagramme de Bode avec Keysight DSO1x02G");

namespace {

const QString kSuppression = QStringLiteral("Suppression des données courantes");

// Colours as the partner program reads them: 0x00BBGGRR in decimal.
std::uint32_t couleurTracella(const QColor& c) {
    // Red goes in the low byte and blue in the third byte: pure red (255,0,0) gives 255, and pure
    // blue (0,0,255) gives 255 << 16 = 16711680.
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

}  // namespace

TKeysightBodeForm::TKeysightBodeForm(TAgilent& agilent, QWidget* parent)
    : QWidget(parent), agilent_(agilent), analyse_(agilent) {
    setWindowTitle(kTitre);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    racine->addWidget(ToolBar1);
    creeActions();

    auto* milieu = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    Oscillo = new TVueGrapheMult(GrapheMult, this);
    // No current reading exists in this window: no current-value crosses.
    Oscillo->avecCurseur = false;
    Oscillo->setMinimumSize(400, 300);
    gauche->addWidget(Oscillo, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    gauche->addWidget(StatusBar1);
    milieu->addLayout(gauche, 1);
    milieu->addWidget(creePanneau());
    racine->addLayout(milieu, 1);

    InitVoies();

    // The defaults use the partner link and a file dialog. Both are plain std::function members,
    // so they can be swapped before an action uses them.
    envoiTracella = [](Tenvoi ordre, const QList<QByteArray>& lignes) {
        return TFormDDE::instance().Execute(ordre, lignes, QString());
    };
    choisitFichierCSV = [this] {
        return demandeFichierCsv(this, dossierDocuments(), QStringLiteral("Tableur CSV (*.csv)"),
                                 QStringLiteral("csv"));
    };
    // The graph is still empty here, so only Acquisition, Lire, Débloquer and Aide come out
    // enabled.
    etatCommandes();
    resize(1000, 640);
}

TKeysightBodeForm::~TKeysightBodeForm() {
    // Stops any run that is still being waited for before analyse_ is destroyed with the window.
    analyse_.arrete();
}

void TKeysightBodeForm::creeActions() {
    // Tooltips fall back to the label when the help text is empty. Each action calls its handler
    // through a member pointer, so tests can call the same handlers directly.
    const auto action = [this](const QString& texte, const QString& aide,
                               void (TKeysightBodeForm::*f)()) {
        QAction* a = ToolBar1->addAction(texte);
        a->setToolTip(aide.isEmpty() ? texte : aide);
        a->setStatusTip(aide);
        connect(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
        return a;
    };
    EnregistreAction = action(QStringLiteral("Acquisition"),
                              QStringLiteral("Démarrer l'enregistrement du diagramme"),
                              &TKeysightBodeForm::EnregistreExec);
    StopAction = action(QStringLiteral("Arrêter"), QStringLiteral("Arrêter l'acquisition courante"),
                        &TKeysightBodeForm::StopActionExecute);
    DataAction = action(QStringLiteral("Lire"), QStringLiteral("Lire le résultat de l'analyse"),
                        &TKeysightBodeForm::DataActionExecute);
    ResetAction = action(QStringLiteral("RàZ"), QStringLiteral("Suppression de toutes les données"),
                         &TKeysightBodeForm::ResetActionExec);
    UnLockAction =
        action(QStringLiteral("Débloquer"), QStringLiteral("Débloque le clavier de l'oscilloscope"),
               &TKeysightBodeForm::UnLockActionExecute);
    TracellaAction = action(QStringLiteral("Tracella"),
                            QStringLiteral("Basculer les données vers Tracella pour traitements"),
                            &TKeysightBodeForm::TracellaActionExecute);
    NewPageAction = action(QStringLiteral("Nouvelle Page"),
                           QStringLiteral("Ajouter une page au fichier courant"),
                           &TKeysightBodeForm::NewPageActionExecute);
    // Stays disabled until Tracella has accepted a first document; after that, etatCommandes
    // governs it.
    NewPageAction->setEnabled(false);
    FileSaveAction =
        action(QStringLiteral("Enregistrer"), QString(), &TKeysightBodeForm::FileSaveActionExecute);
    AideAction = action(QStringLiteral("Aide"), QString(), &TKeysightBodeForm::AideActionExecute);
}

QWidget* TKeysightBodeForm::creePanneau() {
    auto* panneau = new QWidget(this);
    panneau->setFixedWidth(230);
    auto* v = new QVBoxLayout(panneau);

    GroupBoxFreq = new QGroupBox(QStringLiteral("Fréquence"), panneau);
    auto* f = new QFormLayout(GroupBoxFreq);
    MiniCB = new QComboBox(GroupBoxFreq);
    // Each Maxi entry is higher than the Mini entry at the same index (20 Hz against 100 Hz, 100
    // Hz against 1 kHz, and so on). Keeping Maxi's index at or above Mini's index therefore keeps
    // the span increasing.
    MiniCB->addItems({QStringLiteral("20 Hz"), QStringLiteral("100 Hz"), QStringLiteral("1 kHz"),
                      QStringLiteral("10 kHz"), QStringLiteral("100 kHz"),
                      QStringLiteral("1 MHz")});
    MaxiCB = new QComboBox(GroupBoxFreq);
    MaxiCB->addItems({QStringLiteral("100 Hz"), QStringLiteral("1 kHz"), QStringLiteral("10 kHz"),
                      QStringLiteral("100 kHz"), QStringLiteral("1 MHz"),
                      QStringLiteral("10 Mhz")});
    f->addRow(QStringLiteral("Mini"), MiniCB);
    f->addRow(QStringLiteral("Maxi"), MaxiCB);
    // One handler may move the other combo and fire the other handler. That handler then finds the
    // indices in order and does nothing, so the two never loop.
    connect(MiniCB, &QComboBox::currentIndexChanged, this, [this] { MiniCBChange(); });
    connect(MaxiCB, &QComboBox::currentIndexChanged, this, [this] { MaxiCBChange(); });
    v->addWidget(GroupBoxFreq);

    auto* gbf = new QGroupBox(QStringLiteral("Vpp tension GBF"), panneau);
    auto* g = new QVBoxLayout(gbf);
    VGBFEdit = new TFloatEdit(gbf);
    // The generator level is limited to 0.01–10 V and starts at 1 V. activation sets the upper
    // limit back to 10 each time the window is shown or focused.
    VGBFEdit->setMinValue(0.01);
    VGBFEdit->setMaxValue(10);
    VGBFEdit->setNomUnite(QStringLiteral("V"));
    VGBFEdit->setEditorEnabled(false);
    VGBFEdit->setValue(1);
    g->addWidget(VGBFEdit);
    LoadCB = new QCheckBox(QStringLiteral("Charge 50 Ω"), gbf);
    g->addWidget(LoadCB);
    auto* note = new QLabel(QStringLiteral("Le GBF est relié à la voie 1"), gbf);
    note->setWordWrap(true);
    g->addWidget(note);
    v->addWidget(gbf);

    auto* param = new QGroupBox(QStringLiteral("Paramètre"), panneau);
    auto* p = new QFormLayout(param);
    NomEdit = new QLineEdit(param);
    UniteEdit = new QLineEdit(param);
    ValeurConstEdit = new QLineEdit(param);
    CommEdit = new QLineEdit(param);
    p->addRow(QStringLiteral("Symbole"), NomEdit);
    p->addRow(QStringLiteral("Unité"), UniteEdit);
    p->addRow(QStringLiteral("Valeur"), ValeurConstEdit);
    p->addRow(QStringLiteral("Signification"), CommEdit);
    v->addWidget(param);
    v->addStretch(1);
    return panneau;
}

void TKeysightBodeForm::InitVoies() {
    GrapheMult.couleurFond = Qt::white;
    // Column indices are fixed: 0 is frequency, 3 is phase and 4 is gain, while 1 and 2 stay
    // inactive. afficheLecture, donnees and EnregistreExec all index by these numbers.
    Tvoie& f = GrapheMult.voies[0];
    f.Nom = QStringLiteral("f");
    f.nomUnite = QStringLiteral("Hz");
    f.Signif = QStringLiteral("fréquence");
    f.Positive = true;
    f.CalculIncertitude = ciNone;
    // These ranges only frame the empty graph. The first read replaces them with axes computed
    // from the points.
    f.mini = 100;
    f.maxi = 1000;
    f.AxeLog = true;
    GrapheMult.voies[1].active = false;
    GrapheMult.voies[2].active = false;
    Tvoie& phi = GrapheMult.voies[3];
    phi.Nom = QStringLiteral("phi");
    phi.nomUnite = QStringLiteral("°");
    phi.Signif = QStringLiteral("Phase");
    phi.Positive = false;
    phi.CalculIncertitude = ciPhase;
    phi.mini = -180;
    phi.maxi = 180;
    phi.AxeLog = false;
    phi.active = true;
    phi.color = QColor(255, 0, 0);
    Tvoie& gain = GrapheMult.voies[4];
    gain.Nom = QStringLiteral("G");
    gain.nomUnite = QStringLiteral("dB");
    gain.Signif = QStringLiteral("Gain");
    gain.Positive = false;
    gain.CalculIncertitude = ciGain;
    gain.mini = -20;
    gain.maxi = 20;
    // The values are already in dB: a linear axis.
    gain.AxeLog = false;
    gain.active = true;
    gain.color = QColor(0, 0, 255);
}

void TKeysightBodeForm::message(const QString& texte) {
    StatusBar1->showMessage(texte);
}

void TKeysightBodeForm::activation() {
    // Coming back to the window (from Tracella, from a dialog) changes nothing on the scope:
    // only "Acquisition" configures and starts an analysis. The user's choice of composed
    // uncertainties is not touched either: this window has no uncertainties.
    VGBFEdit->setMaxValue(10);
    // The untested-function notice appears only when no run is going on and the status bar is
    // empty. It never overwrites the message of a run or a read.
    if (!acqEnCours && StatusBar1->currentMessage().isEmpty())
        message(
            QStringLiteral("Fonction non testée avec un oscillo. En cas de problème contacter "
                           "l'équipe Oscilab de votre établissement"));
    etatCommandes();
}

void TKeysightBodeForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    activation();
}

void TKeysightBodeForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // ActivationChange fires both when the window gains focus and when it loses it. isActiveWindow
    // keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) activation();
}

void TKeysightBodeForm::etatCommandes() {
    // Resetting, sending and saving need at least four points. With three points read, those three
    // actions stay disabled.
    const bool plusDe3 = GrapheMult.NbrePoints() > 3;
    VGBFEdit->setEnabled(true);
    EnregistreAction->setEnabled(!acqEnCours);
    StopAction->setEnabled(acqEnCours);
    DataAction->setEnabled(true);
    UnLockAction->setEnabled(true);
    ResetAction->setEnabled(plusDe3);
    TracellaAction->setEnabled(plusDe3);
    FileSaveAction->setEnabled(plusDe3);
    // Adding a page needs a Tracella document that a send has already created. EnvoiDonnees sets
    // fichierTracellaCree only when Tracella received the data.
    NewPageAction->setEnabled(plusDe3 && fichierTracellaCree);
}

ReglagesAnalyse TKeysightBodeForm::reglages() const {
    ReglagesAnalyse r;
    // The frequencies go to the analysis as the combo labels themselves, for example "1 kHz".
    r.frequenceMini = MiniCB->currentText();
    r.frequenceMaxi = MaxiCB->currentText();
    r.vpp = VGBFEdit->Value();
    r.charge50 = LoadCB->isChecked();
    return r;
}

void TKeysightBodeForm::EnregistreExec() {
    // A call made while a run is already being waited for does nothing.
    if (acqEnCours) return;
    // Points of an earlier analysis: the user says whether the new one replaces them when it
    // ends; kept, they stay until "Lire".
    bool lectureAuBout = true;
    const int n = GrapheMult.NbrePoints();
    // Earlier points count as a finished sweep when the last frequency is at or above the
    // frequency axis maximum. A partial table is not asked about and will be replaced at the end
    // of the run.
    if (n > 0 && GrapheMult.voies[0].valeur[std::size_t(n - 1)] >= GrapheMult.voies[0].maxi) {
        if (platform::askYesNo(kSuppression)) {
            // "Oui" clears the points now and drops the unsaved flag. "Non" keeps them and turns
            // off the automatic read at the end of the run.
            GrapheMult.setNbrePoints(0);
            acqASauver = false;
            Oscillo->update();
        } else {
            lectureAuBout = false;
        }
    }
    GrapheMult.voies[3].active = true;
    // The flag and the action states change before the run starts, so Stop is enabled and
    // Acquisition disabled during the wait.
    acqEnCours = true;
    etatCommandes();
    message(QStringLiteral("Analyse en cours sur l'oscilloscope"));
    // A refusal is warned about whether or not the run started. When it did not start, the current
    // state stands in for the final one; otherwise attendFin waits for the end or for Stop.
    const bool lancee = analyse_.demarre(reglages());
    if (!analyse_.refus().isEmpty()) platform::warn(analyse_.message());
    EtatAnalyse fin = analyse_.etat();
    if (lancee) fin = analyse_.attendFin();
    acqEnCours = false;
    etatCommandes();
    // A finished run is read, or reported when kept points must stay. A stopped run only shows its
    // message; any other ending is also warned about.
    switch (fin) {
        case EtatAnalyse::terminee:
            if (lectureAuBout)
                DataActionExecute();
            else
                message(QStringLiteral("Analyse terminée : « Lire » remplace les points affichés"));
            break;
        case EtatAnalyse::arretee:
            message(analyse_.message());
            break;
        default:
            message(analyse_.message());
            platform::warn(analyse_.message());
            break;
    }
}

void TKeysightBodeForm::StopActionExecute() {
    analyse_.arrete();
}

void TKeysightBodeForm::DataActionExecute() {
    afficheLecture(analyse_.lit());
}

void TKeysightBodeForm::afficheLecture(const LectureAnalyse& l) {
    // An empty read leaves the graph, its axes and acqASauver as they were.
    if (l.points.empty()) {
        // Nothing to show: the graph keeps what it had.
        message(l.message);
        return;
    }
    // Points beyond kPointsMax are dropped from the display, the exports and the axis scaling
    // alike.
    const std::size_t n = std::min<std::size_t>(l.points.size(), kPointsMax);
    Tvoie& f = GrapheMult.voies[0];
    Tvoie& phi = GrapheMult.voies[3];
    Tvoie& gain = GrapheMult.voies[4];
    for (std::size_t i = 0; i < n; ++i) {
        f.valeur[i] = l.points[i].frequence;
        gain.valeur[i] = l.points[i].gain;
        phi.valeur[i] = l.points[i].phase;
        f.incertitude[i] = gain.incertitude[i] = phi.incertitude[i] = 0;
    }
    GrapheMult.setNbrePoints(int(n));
    // The axes are computed from the kept points only, so dropped points cannot widen them.
    const std::vector<PointAnalyse> gardes(l.points.begin(), l.points.begin() + std::ptrdiff_t(n));
    const AxeAnalyse af = axeFrequence(gardes), ag = axeGain(gardes), ap = axePhase(gardes);
    f.mini = af.mini;
    f.maxi = af.maxi;
    gain.mini = ag.mini;
    gain.maxi = ag.maxi;
    phi.mini = ap.mini;
    phi.maxi = ap.maxi;
    // Read points are data the user has not kept yet, as at the end of a sweep.
    acqASauver = n > 3;
    message(l.message.isEmpty() ? QStringLiteral("%1 points lus").arg(n) : l.message);
    etatCommandes();
    Oscillo->update();
}

void TKeysightBodeForm::ResetActionExec() {
    // The user is asked only when there are points; an empty graph is reset without a question.
    if (GrapheMult.NbrePoints() > 0 && !platform::askYesNo(kSuppression)) return;
    analyse_.arrete();
    GrapheMult.setNbrePoints(0);
    // Along with clearing, a reset gives the front panel back and clears both flags, even when a
    // run was stopped.
    UnLockActionExecute();
    acqEnCours = false;
    acqASauver = false;
    Oscillo->update();
    etatCommandes();
}

void TKeysightBodeForm::UnLockActionExecute() {
    agilent_.unLock();
}

void TKeysightBodeForm::MiniCBChange() {
    if (MaxiCB->currentIndex() < MiniCB->currentIndex())
        MaxiCB->setCurrentIndex(MiniCB->currentIndex());
}

void TKeysightBodeForm::MaxiCBChange() {
    if (MaxiCB->currentIndex() < MiniCB->currentIndex())
        MiniCB->setCurrentIndex(MaxiCB->currentIndex());
}

DonneesBode TKeysightBodeForm::donnees() const {
    DonneesBode d;
    // Source and title only reach Tracella with eLoad; texteTransfertBode drops them for an added
    // page.
    d.source = QCoreApplication::applicationFilePath();
    d.titre = kTitre;
    d.commentaire = CommEdit->text();
    // A column copies only the first NbrePoints values, never the whole fixed-size array.
    const auto colonne = [this](int k) {
        const Tvoie& v = GrapheMult.voies[std::size_t(k)];
        ColonneExport c;
        c.nom = v.Nom;
        c.unite = v.nomUnite;
        c.signification = v.Signif;
        for (int i = 0; i < GrapheMult.NbrePoints(); ++i)
            c.valeurs.push_back(v.valeur[std::size_t(i)]);
        return c;
    };
    d.frequence = colonne(0);
    // Assigning a column always engages the optional phase. From this window, Tracella therefore
    // always gets three curves and the CSV file always gets a φ column.
    d.phase = colonne(3);
    d.gain = colonne(4);
    d.couleurGain = couleurTracella(GrapheMult.voies[4].color);
    d.couleurPhase = couleurTracella(GrapheMult.voies[3].color);
    d.constante = {NomEdit->text(), UniteEdit->text(), ValeurConstEdit->text()};
    return d;
}

void TKeysightBodeForm::EnvoiDonnees(Tenvoi ordre) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A missing hook counts as not received, and so does a refusal.
    const bool recu = envoiTracella && envoiTracella(ordre, texteTransfertBode(ordre, donnees()));
    QApplication::restoreOverrideCursor();
    // Once Tracella has received the data, later sends can add pages, and the points count as
    // kept.
    if (recu) {
        fichierTracellaCree = true;
        acqASauver = false;
    }
    etatCommandes();
}

void TKeysightBodeForm::TracellaActionExecute() {
    // After a first accepted send, and with more than three points, Tracella adds a page instead
    // of loading a new document.
    if (NewPageAction->isEnabled())
        NewPageActionExecute();
    else
        EnvoiDonnees(eLoad);
}

void TKeysightBodeForm::NewPageActionExecute() {
    EnvoiDonnees(eAdd);
}

void TKeysightBodeForm::FileSaveActionExecute() {
    // A missing hook or a cancelled dialog gives an empty name; nothing is written and acqASauver
    // stays as it was.
    const QString nom = choisitFichierCSV ? choisitFichierCSV() : QString();
    if (!nom.isEmpty()) FileSaveActionAccept(nom);
}

bool TKeysightBodeForm::FileSaveActionAccept(const QString& nomFichier) {
    // The gain unit written is "dB". The separator comes from the CSV options and the decimal mark
    // from the platform.
    const QByteArray contenu =
        fichierCSVBode(FenetreCSV::bodeIntegre, donnees(), QStringLiteral("dB"), separateurCSV(),
                       QChar::fromLatin1(platform::decimalSeparator()));
    // When the write fails, acqASauver stays true, so mayClose keeps the window open.
    if (!ecritFichierExport(nomFichierCSV(nomFichier, QStringLiteral("csv")), contenu))
        return false;
    acqASauver = false;
    return true;
}

void TKeysightBodeForm::AideActionExecute() {
    // The help dialog is created on first use and reused afterwards.
    if (!aide_) aide_ = std::make_unique<TAideBodeForm>(this);
    aide_->exec();
}

bool TKeysightBodeForm::mayClose() {
    if (!acqASauver) return true;
    switch (platform::askYesNoCancel(QStringLiteral("Sauvegarde"))) {
        case platform::Answer::Yes:
            // A save given up or failed keeps the window and its points.
            FileSaveActionExecute();
            // acqASauver is false only after a successful write, which makes this the save's
            // result.
            return !acqASauver;
        case platform::Answer::No:
            return true;
        case platform::Answer::Cancel:
            break;
    }
    return false;
}

void TKeysightBodeForm::closeEvent(QCloseEvent* e) {
    if (!mayClose()) {
        e->ignore();
        return;
    }
    // A close that goes ahead stops any run and gives the front panel back; etatCommandes always
    // leaves Débloquer enabled.
    analyse_.arrete();
    if (UnLockAction->isEnabled()) UnLockActionExecute();
    e->accept();
}

void TKeysightBodeForm::hideEvent(QHideEvent* e) {
    // The program hides its mode windows as it ends: a wait must not hold it. (A minimized
    // window gets a spontaneous hide: its run goes on.)
    if (!e->spontaneous()) analyse_.arrete();
    QWidget::hideEvent(e);
}

TKeysightBodeForm* creeFenetreKeysightBode(TAgilent& agilent, QWidget* parent) {
    // The options window is made on first use, which applies the stored CSV choices.
    optionsCSV();
    return new TKeysightBodeForm(agilent, parent);
}
