// The multimeter window's handlers: cycles, the remote control, points, sending and saving.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>

#include "drivers/agilent.h"
#include "export/csv_file.h"
#include "export/export_file.h"
#include "measure/multimetre_form.h"
#include "measure/stat_vues.h"
#include "measure/vue_graphe_mult.h"
#include "platform/clock.h"
#include "platform/decimal.h"
#include "platform/dialogs.h"
#include "quantities/float_edit.h"
#include "quantities/folders.h"
#include "quantities/messages.h"
#include "quantities/number_format.h"
#include "scope/zone_trace.h"

namespace {

// Sets the wait cursor on construction and restores it on destruction, so the cursor comes back
// however the enclosing block is left. Copying is deleted so that each instance restores exactly
// the one override it pushed.
class CurseurAttente {
  public:
    CurseurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurAttente() { QApplication::restoreOverrideCursor(); }
    CurseurAttente(const CurseurAttente&) = delete;
    CurseurAttente& operator=(const CurseurAttente&) = delete;
};

// What makes a quantity's column: when it changes, rows recorded before belong to another
// column.
struct DescriptionColonne {
    // A snapshot of a quantity's settings taken before the channel dialog, so that an edit can be
    // undone as a whole.
    QString Nom, nomUnite, Signif;
    QByteArray Command;
    bool Positive;
    TCalculIncertitude CalculIncertitude;
    double mini, maxi;

    explicit DescriptionColonne(const Tvoie& v)
        : Nom(v.Nom),
          nomUnite(v.nomUnite),
          Signif(v.Signif),
          Command(v.Command),
          Positive(v.Positive),
          CalculIncertitude(v.CalculIncertitude),
          mini(v.mini),
          maxi(v.maxi) {}
    // Only the name, unit, Signif and Command decide the column. Changing Positive, the
    // uncertainty calculation or the range alone keeps the recorded points.
    bool memeColonne(const Tvoie& v) const {
        return Nom == v.Nom && nomUnite == v.nomUnite && Signif == v.Signif && Command == v.Command;
    }
    // Restores all eight fields, not only the four that define the column, so a refused edit
    // leaves the quantity exactly as it was before the dialog.
    void remet(Tvoie& v) const {
        v.Nom = Nom;
        v.nomUnite = nomUnite;
        v.Signif = Signif;
        v.Command = Command;
        v.Positive = Positive;
        v.CalculIncertitude = CalculIncertitude;
        v.mini = mini;
        v.maxi = maxi;
    }
};

}  // namespace

// Each busy section (a cycle, a command, the read-back) increments the counter on entry and
// decrements it on exit; any count above zero means busy.
bool TMultimetreForm::occupe() const {
    return occupations_ > 0;
}

// After each handler, focus returns to EditBidon. It is the one line edit that the event filter
// does not treat as text, so a Space press then records a point.
void TMultimetreForm::focusBidon() {
    EditBidon->setFocus();
}

void TMultimetreForm::redessine() {
    Oscillo->update();
}

// Derives every action's state from the point count n and from whether a command has locked the
// panel. For example, with n = 3, Undo and Reset are enabled but Tracella and Save are not,
// because sending needs at least 4 points.
void TMultimetreForm::MajActions() {
    const int n = GrapheMult.NbrePoints();
    const bool libre = PanelReglage->isEnabled();  // not locked by a command
    // In continuous mode, recording stays possible during a cycle because EnregistreExec then
    // takes the values of the cycle under way.
    EnregistreAction1->setEnabled(libre && n < kPointsMax &&
                                  (!Mult.enCours() || activeAction1->isChecked()));
    UndoAction->setEnabled(libre && n > 0);
    ResetAction1->setEnabled(UndoAction->isEnabled());
    TracellaAction->setEnabled(libre && n > 3);
    FileSaveAction->setEnabled(TracellaAction->isEnabled());
    // New page and Add also need a first page already received by Tracella.
    NewPageAction->setEnabled(TracellaAction->isEnabled() && Mult.premierePageOK);
    AddAction->setEnabled(NewPageAction->isEnabled());
    activeAction1->setEnabled(libre);
    StopAction1->setEnabled(occupe());
    // Every call re-arms the 5 s timer while continuous mode is on. The check on fermeture_ keeps
    // a closing window from restarting it.
    if (activeAction1->isChecked() && !fermeture_)
        Timer.start();
    else
        Timer.stop();
}

// Only channels 1 and 2 get a group title; frequency (0) and phase (3) change only their legend.
void TMultimetreForm::MajTitres() {
    for (int q = 1; q <= 2; ++q) {
        GroupBox[std::size_t(q)]->setTitle(Mult.titreGroupe(q));
        LabelVoie[std::size_t(q)]->setText(Mult.legendeVoie(q));
    }
    LabelVoie[0]->setText(Mult.legendeVoie(0));
    LabelVoie[3]->setText(Mult.legendeVoie(3));
}

// Disables every action except Stop. The actions come back through MajActions once WMReglages has
// finished.
void TMultimetreForm::BloqueReglages() {
    PanelReglage->setEnabled(false);
    for (QAction* a : {EnregistreAction1, activeAction1, ResetAction1, TracellaAction,
                       NewPageAction, AddAction, FileSaveAction, UndoAction, UnLockAction1})
        a->setEnabled(false);
    StopAction1->setEnabled(true);
}

void TMultimetreForm::montreEtatActiver() {
    const bool coche = activeAction1->isChecked();
    activeAction1->setText(coche ? QStringLiteral("Dés&activer") : QStringLiteral("A&ctiver"));
    const QString aide = coche ? QStringLiteral("Désactiver la mise à jour en continu")
                               : QStringLiteral("Activer la mise à jour en continu");
    activeAction1->setToolTip(aide);
    activeAction1->setStatusTip(aide);
    // The current readings are marked on the graph while they follow the signal.
    Oscillo->avecCurseur = coche;
    Oscillo->update();
}

// Called both during the cycle, through pendantCycle, and once the cycle has ended. An empty
// legend keeps the text already shown.
void TMultimetreForm::montreAffichage(const AffichageMesure& a) {
    for (std::size_t q = 0; q < 4; ++q) {
        if (!a.legende[q].isEmpty()) LabelVoie[q]->setText(a.legende[q]);
        // A failure's hint replaces the invitation to change the quantity until a good
        // reading.
        const bool cliquable = q == 1 || q == 2;
        LabelVoie[q]->setToolTip(!a.bulle[q].isEmpty() ? a.bulle[q]
                                 : cliquable           ? QStringLiteral("Cliquer ici")
                                                       : QString());
    }
    LabelErreur->setText(a.texteErreur);
    LabelErreur->setVisible(a.erreurVisible);
    LabelErreurLecture->hide();
    LabelDeuxPeriodes->setVisible(a.deuxPeriodes);
    LabelErreurAcq->setVisible(a.erreurAcq);
    placeEtiquettes();
}

// The early return keeps a second cycle from starting while one is running, for example from a
// timer tick or a Space press handled during the cycle's yields.
void TMultimetreForm::WMMesure(bool enregistrer) {
    if (Mult.enCours() || !Mult.agilent().getOpen()) return;
    Timer.stop();
    ++occupations_;
    StopAction1->setEnabled(true);
    UnLockAction1->setEnabled(false);
    // In one-shot mode, recording is blocked until the cycle ends so that a second request cannot
    // queue up.
    if (!activeAction1->isChecked()) EnregistreAction1->setEnabled(false);
    Mult.phaseActive = PhaseCB->isChecked();
    Mult.continu = activeAction1->isChecked();
    // The callback shows intermediate results while the cycle runs. It is cleared afterwards so
    // that it is never called outside this cycle.
    Mult.pendantCycle = [this](const AffichageMesure& a) { montreAffichage(a); };
    const AffichageMesure a = Mult.CycleMesure();
    Mult.pendantCycle = nullptr;
    --occupations_;
    montreAffichage(a);
    // The cycle moved the frequency range, so the range edits are brought in line with the new
    // values.
    if (a.plageFrequence) {
        EditMini->setValue(GrapheMult.voies[0].mini);
        EditMaxi->setValue(GrapheMult.voies[0].maxi);
    }
    if (a.titres) MajTitres();
    if (a.redessine) redessine();
    OscilloBis->update();
    // The point is recorded only after the cycle has completed, so it holds that cycle's values.
    if (enregistrer) Mult.enregistre();
    MajActions();
}

void TMultimetreForm::WMReglages() {
    TAgilent& ag = Mult.agilent();
    if (!ag.getOpen()) return;
    // A baseDeTemps that was never set defaults to 0.01 s/div before the read-back.
    if (std::isnan(baseDeTemps)) baseDeTemps = 0.01;
    ++occupations_;
    StopAction1->setEnabled(true);
    UnLockAction1->setEnabled(false);
    PanelReglage->setEnabled(false);
    // The wait keeps the window answering; "Arrêter" ends it.
    const EtatReglages e = reglages_.relit(baseDeTemps);
    // With the phase shown on a DSO3000 over USB, the screen values are read as well.
    if (!e.arrete && PhaseCB->isChecked() && ag.usb == oLibUSB) ag.litValeurs(wScreen);
    // When stopped, the labels keep their previous values. The panel is still unlocked below.
    if (!e.arrete && !ag.stop) {
        OscilloBis->update();
        // MajEnCours stays true while the trigger buttons are set, so TriggerClick ignores those
        // changes and does not send them back to the instrument.
        MajEnCours = true;
        baseDeTemps = e.baseDeTemps;
        BaseDeTempsLabel->setText(' ' + formatValeurUnite(e.baseDeTemps, QStringLiteral("s/div ")));
        // Slot 0 is null so that the index n matches the channel numbers 1 and 2.
        const std::array<QLabel*, 3> calibres{nullptr, Calibre1Label, Calibre2Label};
        const std::array<QLabel*, 3> offsets{nullptr, Offset1Label, Offset2Label};
        const std::array<QToolButton*, 3> reduit{nullptr, scaleDnBtn, scale2DnBtn};
        const std::array<QToolButton*, 3> dilate{nullptr, scaleUpBtn, Scale2UpBtn};
        for (std::size_t n = 1; n <= 2; ++n) {
            calibres[n]->setText(' ' + formatValeurUnite(e.calibre[n], QStringLiteral("V/div ")));
            offsets[n]->setText(' ' + formatValeurUnite(e.offset[n], QStringLiteral("V ")));
            reduit[n]->setEnabled(e.reduirePossible[n]);
            dilate[n]->setEnabled(e.dilaterPossible[n]);
            // A NaN calibre means the channel could not be read, and the channel's settings are
            // left as they were.
            if (!std::isnan(e.calibre[n]))
                GrapheMult.voies[n].setReglagesVoie(e.calibre[n], e.offset[n]);
        }
        // Button 2 of the source group is enabled only when reglages_ reports an external source
        // as available.
        TriggerSource->button(2)->setEnabled(reglages_.sourceExterneDisponible());
        // A negative source or slope means it was not read, and the checked button stays as it is.
        if (e.source >= 0) TriggerSource->button(e.source)->setChecked(true);
        if (e.pente >= 0) TriggerSlope->button(e.pente)->setChecked(true);
        MajEnCours = false;
    }
    // Whatever happened above, the panel is re-enabled, the instrument is unlocked and focus
    // returns to the keeper.
    --occupations_;
    PanelReglage->setEnabled(true);
    MajActions();
    ag.unLock();
    focusBidon();
}

// Refused while any section is busy, so commands never nest. The stop flag is cleared so that an
// earlier Stop does not abort this command.
void TMultimetreForm::commandeReglage(const std::function<void()>& commande, bool verrouille) {
    if (occupe() || !Mult.agilent().getOpen()) return;
    Timer.stop();
    if (verrouille) BloqueReglages();
    ++occupations_;
    PanelReglage->setEnabled(false);
    Mult.agilent().stop = false;
    commande();
    // The counter is released before WMReglages, which counts its own busy section.
    --occupations_;
    // Every command is followed by the read-back, so that the panel shows what the instrument
    // now has (a position moved by a key included).
    WMReglages();
}

// groupe 0 is the source, 1 the mode, and any other value the slope. The level controls are shown
// only for mode item 1.
void TMultimetreForm::TriggerClick(int groupe, int item) {
    if (MajEnCours) return;
    if (groupe == 1) {
        for (QWidget* w : {static_cast<QWidget*>(LevelLabel), static_cast<QWidget*>(levelUpBtn),
                           static_cast<QWidget*>(levelDnBtn)})
            w->setVisible(item == 1);
    }
    commandeReglage(
        [this, groupe, item] {
            if (groupe == 0)
                reglages_.source(item);
            else if (groupe == 1)
                reglages_.mode(item);
            else
                reglages_.pente(item);
        },
        true);
}

// The enabled check covers the Space path, which reaches this method directly.
void TMultimetreForm::EnregistreExec() {
    if (!EnregistreAction1->isEnabled()) return;
    if (activeAction1->isChecked()) {
        // The values of the cycle under way, once complete, or of the last one.
        Mult.enregistre();
        MajActions();
    } else {
        WMMesure(true);
    }
}

// A tick that arrives while the window is busy or locked is dropped. The next MajActions re-arms
// the timer.
void TMultimetreForm::TimerTimer() {
    if (!occupe() && PanelReglage->isEnabled()) WMMesure(false);
}

void TMultimetreForm::MesureCBClick() {
    montreEtatActiver();
    MajActions();
    focusBidon();
}

// The stop flag is polled by the cycle and the read-back. Stopping also leaves continuous mode and
// re-enables Unlock, which the cycles disable.
void TMultimetreForm::StopActionExecute() {
    Mult.agilent().stop = true;
    activeAction1->setChecked(false);
    montreEtatActiver();
    Timer.stop();
    StopAction1->setEnabled(false);
    UnLockAction1->setEnabled(true);
}

void TMultimetreForm::unlockBtnClick() {
    Mult.agilent().unLock();
}

// The stop flag is raised before the question, so a running cycle ends even if the user keeps the
// data.
void TMultimetreForm::ResetActionExec() {
    Mult.agilent().stop = true;
    if (confirmer(QStringLiteral("Suppression des données courantes"))) {
        Mult.raz();
        redessine();
    }
    MajActions();
}

void TMultimetreForm::UndoExec() {
    Mult.agilent().stop = true;
    Mult.defait();
    redessine();
    MajActions();
}

// The timer is stopped during the transfer and restarted by MajActions at the end. The wait cursor
// is scoped so that it is restored before the graph is redrawn.
void TMultimetreForm::EnvoiDonnees(Tenvoi Ordre) {
    Timer.stop();
    bool recu = false;
    {
        CurseurAttente attente;
        const PageMultimetre page{CommEdit->text(), NomEdit->text(), UniteEdit->text(),
                                  ValeurConstEdit->text()};
        const QList<QByteArray> lignes =
            Mult.texteTransfert(Ordre, page, QApplication::applicationFilePath());
        // A missing envoiTracella counts as not received.
        recu = envoiTracella && envoiTracella(Ordre, lignes);
    }
    // Only a text Tracella received makes a document to add pages to, and counts as saved.
    if (recu) {
        Mult.premierePageOK = true;
        Mult.AcqASauver = false;
    }
    redessine();
    MajActions();
}

void TMultimetreForm::TracellaActionExecute() {
    EnvoiDonnees(eLoad);
}

void TMultimetreForm::NewPageActionExecute() {
    EnvoiDonnees(eAdd);
}

void TMultimetreForm::AddItemClick() {
    EnvoiDonnees(ePlus);
}

// choisitFichier, when set, replaces the dialog. In both paths an empty name means cancel, and
// nothing is written.
void TMultimetreForm::FileSaveActionExecute() {
    QString nom;
    if (choisitFichier) {
        nom = choisitFichier();
    } else {
        QFileDialog dialogue(this, QStringLiteral("Enregistrer"), dossierDocuments(),
                             QStringLiteral("données csv (*.csv)"));
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setDefaultSuffix(QStringLiteral("csv"));
        if (dialogue.exec() == QDialog::Accepted && !dialogue.selectedFiles().isEmpty())
            nom = dialogue.selectedFiles().first();
    }
    if (!nom.isEmpty()) FileSaveActionAccept(nom);
}

// The points are written with the platform's decimal separator. The result tells mayClose whether
// the points are now saved.
bool TMultimetreForm::FileSaveActionAccept(const QString& nomFichier) {
    bool ok = false;
    {
        CurseurAttente attente;
        // The old file stays whole until the new one is complete; a failure is shown to the
        // user and the points stay marked unsaved.
        ok = ecritFichierExport(nomFichierCSV(nomFichier),
                                Mult.fichier(QChar::fromLatin1(platform::decimalSeparator())));
    }
    if (ok) Mult.AcqASauver = false;
    return ok;
}

// With no points there is nothing to lose, and it returns true without asking. With 5 points, for
// example, the question ends with "supprimer les 5 points acquis ?".
bool TMultimetreForm::effacePointsPourColonnes() {
    if (GrapheMult.NbrePoints() == 0) return true;
    if (!confirmer(QStringLiteral("Les points acquis ne correspondent plus aux colonnes : "
                                  "supprimer les %1 points acquis ?")
                       .arg(GrapheMult.NbrePoints())))
        return false;
    Mult.raz();
    return true;
}

// Only channels 1 and 2 can be edited, and only when editeVoie is set. The stop flag ends a cycle
// that might otherwise read the quantity while it changes.
void TMultimetreForm::VoieClick(int i) {
    if (i < 1 || i > 2 || !editeVoie) return;
    Mult.agilent().stop = true;
    Timer.stop();
    Tvoie& v = GrapheMult.voies[std::size_t(i)];
    const DescriptionColonne avant(v);
    if (editeVoie(v)) {
        // Rows recorded under the old quantity would stand under the new header.
        if (!avant.memeColonne(v) && !effacePointsPourColonnes()) avant.remet(v);
        v.stat.nom = v.Nom;
        v.stat.setNomUnite(v.nomUnite);
        MajTitres();
        v.stat.reset();
    }
    redessine();
    MajActions();
    focusBidon();
}

// With points recorded, changing the phase column needs the points to be cleared. A refusal puts
// the box back as it was.
void TMultimetreForm::PhaseCBClick() {
    const bool coche = PhaseCB->isChecked();
    // The points recorded so far have their phase or not: a change of the column asks first.
    if (coche != GrapheMult.voies[3].active && GrapheMult.NbrePoints() > 0) {
        if (effacePointsPourColonnes())
            GrapheMult.voies[3].active = coche;
        else
            PhaseCB->setChecked(!coche);
    }
    // The phase's statistics views can be shown only while the phase is active.
    const bool actif = PhaseCB->isChecked();
    StringGrid[3]->setVisible(actif && StatBtn[3]->isChecked());
    PaintBoxStat[3]->setVisible(actif && GrapheBtn[3]->isChecked());
    StatBtn[3]->setEnabled(actif);
    GrapheBtn[3]->setEnabled(actif);
    redessine();
    MajActions();
    focusBidon();
}

// Toggles the statistics grid. Showing it hides the statistics graph, so each quantity shows one
// display at a time. The grid is raised and placed again because the displays share space.
void TMultimetreForm::Stat2BtnClick(int n) {
    const std::size_t q = std::size_t(n);
    Tvoie& v = GrapheMult.voies[q];
    const bool montre = StringGrid[q]->isHidden();
    StatBtn[q]->setChecked(montre);
    if (montre) {
        // One display per quantity at a time.
        GrapheBtn[q]->setChecked(false);
        PaintBoxStat[q]->hide();
    }
    StringGrid[q]->setVisible(montre);
    StringGrid[q]->raise();
    placeGrilles();
    v.stat.couleurFond = v.color;
    v.stat.setNomUnite(v.nomUnite);
    v.stat.AfficheStat();
    focusBidon();
}

// The counterpart of Stat2BtnClick for the statistics graph: showing it hides the grid.
void TMultimetreForm::Graphe1BtnClick(int n) {
    const std::size_t q = std::size_t(n);
    Tvoie& v = GrapheMult.voies[q];
    const bool montre = PaintBoxStat[q]->isHidden();
    GrapheBtn[q]->setChecked(montre);
    if (montre) {
        StatBtn[q]->setChecked(false);
        StringGrid[q]->hide();
    }
    PaintBoxStat[q]->setVisible(montre);
    v.stat.couleurFond = v.color;
    v.stat.nom = v.Nom;
    if (montre) PaintBoxStat[q]->update();
    focusBidon();
}

// Clears the statistics and refreshes whichever display is visible.
void TMultimetreForm::RazStatBtnClick(int n) {
    const std::size_t q = std::size_t(n);
    GrapheMult.voies[q].stat.reset();
    if (StringGrid[q]->isVisible()) GrapheMult.voies[q].stat.AfficheStat();
    if (PaintBoxStat[q]->isVisible()) PaintBoxStat[q]->update();
    focusBidon();
}

// Keeps the maximum at least one decade above the minimum. For example, with a minimum of 200 and
// a maximum of 1000, the maximum becomes 2000 and its lower bound becomes 2000.
void TMultimetreForm::EditMiniChange() {
    const double v = EditMini->Value();
    Tvoie& f = GrapheMult.voies[0];
    EditMaxi->setMinValue(10 * v);
    f.mini = v;
    if (10 * v > f.maxi) f.maxi = 10 * v;
    redessine();
}

// Keeps the minimum at least one decade below the maximum. For example, with a maximum of 500 and
// a minimum of 100, the minimum becomes 50.
void TMultimetreForm::EditMaxiChange() {
    const double v = EditMaxi->Value();
    Tvoie& f = GrapheMult.voies[0];
    EditMini->setMaxValue(v / 10);
    f.maxi = v;
    if (v / 10 < f.mini) f.mini = v / 10;
    redessine();
}

// Adapts the window to the instrument's interface. The second trace view and the progress bar are
// hidden where they do not apply. The frequency is then taken from channel 1, followed by a
// read-back of the settings.
void TMultimetreForm::FormActivate() {
    TAgilent& ag = Mult.agilent();
    MajActions();
    const bool dso3000 = ag.usb == oLibUSB;
    OscilloBis->setVisible(dso3000);
    if (ag.usb == oLibUSB)
        setWindowTitle(QStringLiteral("Mesures avec Agilent DSO3000 USB"));
    else if (ag.usb == oRigol)
        setWindowTitle(QStringLiteral("Mesures avec Rigol"));
    else
        setWindowTitle(QStringLiteral("Mesures avec ") + QString::fromLatin1(ag.identificateur));
    ProgressBar->setVisible(ag.usb != oVisaCom);
    Memo1->setVisible(!ag.infiniVision);
    Voie1Btn->setChecked(true);
    GrapheMult.voies[0].NumVoie = 1;
    if (ag.getOpen()) reglages_.silencieux();
    WMReglages();
}

// Leaving the window ends continuous mode.
void TMultimetreForm::FormDeactivate() {
    Timer.stop();
    activeAction1->setChecked(false);
    montreEtatActiver();
}

// Reopening clears fermeture_ so that the timer can run again. Activation is skipped while a
// section is still busy.
void TMultimetreForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fermeture_ = false;
    if (!occupe()) FormActivate();
}

// Losing activation to a modal dialog (the channel dialog or a confirmation) does not count as
// leaving the window, so continuous mode survives the window's own dialogs.
void TMultimetreForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() &&
        QApplication::activeModalWidget() == nullptr)
        FormDeactivate();
}

// When the user answers Yes, the window closes only if the save cleared AcqASauver.
bool TMultimetreForm::mayClose() {
    if (!Mult.AcqASauver) return true;
    switch (platform::askYesNoCancel(QStringLiteral("Sauvegarde"))) {
        case platform::Answer::Yes:
            // A cancelled file dialog or a file that could not be written keeps the points
            // unsaved: the window stays.
            FileSaveActionExecute();
            return !Mult.AcqASauver;
        case platform::Answer::No:
            return true;
        case platform::Answer::Cancel:
            break;
    }
    return false;
}

// A refused close changes nothing. Otherwise fermeture_ keeps the MajActions run at the end of an
// interrupted cycle from restarting the timer.
void TMultimetreForm::closeEvent(QCloseEvent* event) {
    TAgilent& ag = Mult.agilent();
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // A cycle or a read-back under way ends at its next yield.
    if (occupe()) ag.stop = true;
    if (UnLockAction1->isEnabled()) ag.unLock();
    fermeture_ = true;
    Timer.stop();
    activeAction1->setChecked(false);
    montreEtatActiver();
    event->accept();
}

// A click on channel 1 or 2's box or legend opens its dialog and consumes the event. Other mouse
// releases pass through.
bool TMultimetreForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int q = 1; q <= 2; ++q) {
            if (watched == GroupBox[std::size_t(q)] || watched == LabelVoie[std::size_t(q)]) {
                VoieClick(q);
                return true;
            }
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* cible = qobject_cast<QWidget*>(watched);
    // Keys in other windows, including dialogs, are left alone.
    if (cible == nullptr || cible->window() != this) return false;
    const auto* touche = static_cast<QKeyEvent*>(event);
    if (touche->key() != Qt::Key_Space || touche->modifiers() != Qt::NoModifier) return false;
    // A space typed into a text field is text; the window's own focus keeper is no field.
    if (qobject_cast<QLineEdit*>(cible) != nullptr && cible != EditBidon) return false;
    // A plain Space is consumed even when recording is disabled, so it never presses the focused
    // button.
    if (EnregistreAction1->isEnabled()) EnregistreExec();
    return true;
}
