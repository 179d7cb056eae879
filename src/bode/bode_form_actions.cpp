/*
 * Action handlers of the Bode window. They copy the form's settings into the sweep object
 * `balayage_`, run it one point at a time, and mirror its points on the graph and in the exports.
 * A start, a slider release or a level change goes through `demandeMesure`, which queues
 * `mesurePoint` on the event loop; `mesurePoint` performs one step and queues the next while the
 * step reports `suite`. Three flags share the work: `enPas_` marks a step in progress,
 * `mesurePrevue_` a queued measurement, and `misEnPlace_` (set by a start or by `reglageInitial`,
 * cleared on close) keeps `reglageInitial` from running twice. `etatCommandes` derives the enabled
 * controls from the rest state, the generator's availability and the point count. `donnees` feeds
 * both the CSV file and the sending through `envoiTracella`.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "bode/aide_bode.h"
#include "bode/bode_form.h"
#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "export/csv_options.h"
#include "export/export_file.h"
#include "platform/decimal.h"
#include "platform/dialogs.h"
#include "quantities/float_edit.h"

namespace {

// Confirmation asked before points are deleted, both when a new start follows a finished sweep and
// by the reset action.
const QString kSuppression = QStringLiteral("Suppression des données courantes");

}  // namespace

// The sweep's settings are rebuilt from the widgets on each call, so edits made at rest take
// effect at the next `reglageInitial` or start.
void TBodeForm::copieReglages() {
    ReglagesBode r;
    r.frequenceMini = EditMini->Value();
    r.frequenceMaxi = EditMaxi->Value();
    r.pasManuel = BodeManuelCB->isChecked();
    r.pas = EditPas->Value();
    r.veff = VeffEdit->Value();
    r.phaseActive = PhaseCB->isChecked();
    balayage_.setReglages(r);
}

void TBodeForm::reglageInitial() {
    // Does nothing while already set up, during a step or an acquisition, or while the window is
    // hidden.
    if (misEnPlace_ || enPas_ || balayage_.acqEnCours() || !isVisible()) return;
    misEnPlace_ = true;
    enPas_ = true;
    etatCommandes(false);
    // In manual step mode the step is first bounded by `pasBorne` against the current limits; the
    // blocker keeps that correction from emitting the field's own change notification.
    if (BodeManuelCB->isChecked()) {
        const QSignalBlocker bloque(EditPas);
        EditPas->setValue(
            TBalayageBode::pasBorne(EditPas->Value(), EditMini->Value(), EditMaxi->Value()));
    }
    copieReglages();
    balayage_.reglageInitial();
    enPas_ = false;
    montreNiveau();
    etatCommandes(true);
    Oscillo->update();
}

void TBodeForm::EnregistreExec() {
    // Refused while a step runs, while a measurement is already queued, or when no generator is
    // available.
    if (enPas_ || mesurePrevue_ || !generateurDisponible()) return;
    // Declining the confirmation leaves the finished points in place, and the start still goes on.
    if (balayage_.balayageTermine() && platform::askYesNo(kSuppression)) {
        balayage_.efface();
        remplitGraphe();
    }
    if (BodeManuelCB->isChecked()) {
        const QSignalBlocker bloque(EditPas);
        EditPas->setValue(
            TBalayageBode::pasBorne(EditPas->Value(), EditMini->Value(), EditMaxi->Value()));
    }
    copieReglages();
    // Channel 3 holds the phase, so its drawing follows the phase checkbox.
    GrapheMult.voies[3].active = PhaseCB->isChecked();
    // The set-up of a first point waits for the instruments: the controls stay locked.
    enPas_ = true;
    etatCommandes(false);
    const bool part = balayage_.demarre();
    enPas_ = false;
    montreNiveau();
    // When `demarre` reports that nothing started, the controls are unlocked again and no
    // measurement is queued.
    if (!part) {
        etatCommandes(true);
        return;
    }
    // After a successful start the controls stay locked; `mesurePoint` unlocks them when the sweep
    // stops asking for another step.
    misEnPlace_ = true;
    etatCommandes(false);
    demandeMesure();
}

// At most one measurement is queued at a time. The queued connection lets the calling handler
// return to the event loop before `mesurePoint` runs, and `mesurePoint` clears `mesurePrevue_`.
void TBodeForm::demandeMesure() {
    if (mesurePrevue_ || enPas_) return;
    mesurePrevue_ = true;
    QMetaObject::invokeMethod(this, &TBodeForm::mesurePoint, Qt::QueuedConnection);
}

void TBodeForm::mesurePoint() {
    mesurePrevue_ = false;
    // `enPas_` is raised around the step because the instruments' waits let other events run;
    // handlers reached meanwhile see it and return early.
    if (enPas_) return;
    enPas_ = true;
    etatCommandes(false);
    LabelErreurLecture->hide();
    afficheInfo(QString());
    // The acquisition state and the point count are read before the step, which may end the
    // acquisition or add a point.
    const bool balayage = balayage_.acqEnCours();
    const int mesures = balayage_.nombreMesures();
    const IssuePas issue = balayage_.pas();
    enPas_ = false;
    if (OscilloBis->isVisible()) OscilloBis->update();
    montreNiveau();
    // Only a step that added a point updates the readings.
    if (balayage_.nombreMesures() != mesures) montreMesure(balayage_.derniere());
    GrapheMult.ErreurLectureGlb = issue == IssuePas::erreur;
    switch (issue) {
        case IssuePas::suite:
            // A continuing sweep queues its next step and returns before `etatCommandes(true)`, so
            // the controls stay locked.
            demandeMesure();
            return;
        case IssuePas::erreur:
            LabelErreurLecture->setToolTip(balayage_.message());
            LabelErreurLecture->show();
            placeEtiquettes();
            break;
        case IssuePas::tablesPleines:
            afficheInfo(QLatin1Char(' ') + balayage_.message() + QLatin1Char(' '));
            break;
        case IssuePas::termine:
        case IssuePas::arrete:
            break;
    }
    // Only an acquisition, not a single measurement, decides the saved state: more than three
    // points mark it unsaved, three or fewer mark nothing to save, matching the threshold of the
    // save actions.
    if (balayage) acqASauver = balayage_.points().size() > 3;
    etatCommandes(true);
    Oscillo->update();
}

// Channels 0 to 4 hold frequency, `v1`, `v2`, phase and gain; a finite previous value moves to
// `oldValeur`, and the frequency carries no uncertainty.
void TBodeForm::montreMesure(const PointBode& p) {
    std::array<Tvoie, 5>& v = GrapheMult.voies;
    const double valeurs[5] = {p.frequence, p.v1, p.v2, p.phase, p.gain};
    const double incertitudes[5] = {0, p.incertitudeV1, p.incertitudeV2, p.incertitudePhase,
                                    p.incertitudeGain};
    for (std::size_t k = 0; k < 5; ++k) {
        if (std::isfinite(v[k].valeurCourante)) v[k].oldValeur = v[k].valeurCourante;
        v[k].valeurCourante = valeurs[k];
        v[k].incertitudeCourante = incertitudes[k];
    }
    LabelFreq->setText(QLatin1Char(' ') + v[0].AffVoltmetre());
    GainLabel->setText(QLatin1Char(' ') + v[4].AffVoltmetre());
    // A NaN phase leaves the phase label as it was.
    if (!std::isnan(p.phase)) PhaseLabel->setText(QLatin1Char(' ') + v[3].AffVoltmetre());
    if (TBalayageBode::elargitAxeGain(p.gain, v[4].maxi, v[4].miniLog)) Oscillo->update();
    // The tables are rebuilt only when their count differs from the sweep's, for instance after a
    // point was added.
    if (GrapheMult.NbrePoints() != int(balayage_.points().size())) remplitGraphe();
    Oscillo->update();
}

// The graph's tables from the sweep's points, sorted by frequency so that nothing is drawn
// out of order after the adaptive ratio went back a step.
void TBodeForm::remplitGraphe() {
    GrapheMult.setNbrePoints(0);
    GrapheMult.voies[3].active = PhaseCB->isChecked();
    std::array<Tvoie, 5>& v = GrapheMult.voies;
    // `EnregistrePointCourant` records each channel's current value, so the loop overwrites them;
    // they are restored afterwards so the readings keep showing the last measurement, not the last
    // point in the list.
    const std::array<double, 5> courantes = {v[0].valeurCourante, v[1].valeurCourante,
                                             v[2].valeurCourante, v[3].valeurCourante,
                                             v[4].valeurCourante};
    for (const PointBode& p : balayage_.points()) {
        const double valeurs[5] = {p.frequence, p.v1, p.v2, p.phase, p.gain};
        const double incertitudes[5] = {0, p.incertitudeV1, p.incertitudeV2, p.incertitudePhase,
                                        p.incertitudeGain};
        for (std::size_t k = 0; k < 5; ++k) {
            v[k].valeurCourante = valeurs[k];
            v[k].incertitudeCourante = incertitudes[k];
        }
        // A false return ends the copy, and the remaining points are not drawn.
        if (!GrapheMult.EnregistrePointCourant()) break;
    }
    for (std::size_t k = 0; k < 5; ++k) v[k].valeurCourante = courantes[k];
    GrapheMult.tri();
    Oscillo->update();
}

// The level the sweep left (auto-ranging may have changed it) goes into the field without
// running the field's change handler: that would ask for a measurement of its own.
void TBodeForm::montreNiveau() {
    const QSignalBlocker bloque(VeffEdit);
    VeffEdit->setValue(balayage_.veff());
}

// `repos` true means at rest. Settings and start need rest and a generator; stop is enabled only
// while busy.
void TBodeForm::etatCommandes(bool repos) {
    const bool disponible = generateurDisponible();
    for (QWidget* w : {static_cast<QWidget*>(FrequenceTB), static_cast<QWidget*>(VeffEdit),
                       static_cast<QWidget*>(BodeManuelCB), static_cast<QWidget*>(GroupBoxFreq),
                       static_cast<QWidget*>(PhaseCB)})
        w->setEnabled(repos && disponible);
    EnregistreAction->setEnabled(repos && disponible);
    UnLockAction->setEnabled(repos);
    StopAction->setEnabled(!repos);
    // At rest with the scope open, the instruments' front panels are given back.
    if (repos && agilent_.getOpen()) UnLockActionExecute();
    const std::size_t n = balayage_.points().size();
    // A sweep still acquiring counts as busy even when called at rest. With 3 points at rest,
    // reset and undo are enabled but Tracella and save are not.
    const bool enCours = balayage_.acqEnCours() || !repos;
    ResetAction->setEnabled(!enCours && n >= 1);
    UndoAction->setEnabled(!enCours && n >= 1);
    TracellaAction->setEnabled(!enCours && n > 3);
    FileSaveAction->setEnabled(!enCours && n > 3);
    // A new page needs a Tracella file created by an earlier successful send.
    NewPageAction->setEnabled(fichierTracellaCree && TracellaAction->isEnabled());
}

// Only asks the sweep to stop; the buttons switch at once instead of waiting for the next
// `etatCommandes(true)`.
void TBodeForm::StopActionExecute() {
    balayage_.arrete();
    StopAction->setEnabled(false);
    UnLockAction->setEnabled(true);
    EnregistreAction->setEnabled(generateurDisponible());
}

void TBodeForm::UndoActionExecute() {
    balayage_.defait();
    remplitGraphe();
    Oscillo->update();
    // During a step, `etatCommandes(true)` would unlock the controls, so it is left to
    // `mesurePoint`.
    if (!enPas_) etatCommandes(true);
}

void TBodeForm::ResetActionExec() {
    // An empty sweep is reset without a question.
    if (!balayage_.points().empty() && !platform::askYesNo(kSuppression)) return;
    balayage_.efface();
    remplitGraphe();
    acqASauver = false;
    UnLockActionExecute();
    if (!enPas_) etatCommandes(true);
    OscilloBis->update();
    Oscillo->update();
}

void TBodeForm::UnLockActionExecute() {
    agilent_.unLock();
    // The external generator is unlocked only when it is the one in use and its link is open.
    if (!gbfInterne && gbf_.getOpen()) gbf_.unLock();
}

DonneesBode TBodeForm::donnees() const {
    DonneesBode d;
    d.source = QCoreApplication::applicationFilePath();
    d.titre = windowTitle();
    d.commentaire = CommEdit->text();
    d.frequence.nom = QStringLiteral("f");
    d.frequence.unite = QStringLiteral("Hz");
    d.frequence.signification = QStringLiteral("fréquence");
    d.gain.nom = QStringLiteral("G");
    // The gain column gets the dB unit only while the dB checkbox is checked, and the phase column
    // exists only while phase is measured.
    d.gain.unite = dbCB->isChecked() ? QStringLiteral("dB") : QString();
    d.gain.signification = QStringLiteral("Gain");
    const bool phase = PhaseCB->isChecked();
    if (phase)
        d.phase = ColonneExport{
            QStringLiteral("phi"), QStringLiteral("°"), QStringLiteral("Phase 1/2"), {}, {}};
    for (const PointBode& p : balayage_.points()) {
        d.frequence.valeurs.push_back(p.frequence);
        d.frequence.incertitudes.push_back(0);
        d.gain.valeurs.push_back(p.gain);
        d.gain.incertitudes.push_back(p.incertitudeGain);
        if (phase) {
            d.phase->valeurs.push_back(p.phase);
            d.phase->incertitudes.push_back(p.incertitudePhase);
        }
    }
    // Colours as 0x00BBGGRR.
    const auto bgr = [](const QColor& c) {
        // For example, red 255, green 128 and blue 0 give 0x000080FF.
        return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 |
               std::uint32_t(c.blue()) << 16;
    };
    // Channel 4 is the gain and channel 3 the phase.
    d.couleurGain = bgr(GrapheMult.voies[4].color);
    d.couleurPhase = bgr(GrapheMult.voies[3].color);
    d.constante = {NomEdit->text(), UniteEdit->text(), ValeurConstEdit->text()};
    return d;
}

void TBodeForm::EnvoiDonnees(Tenvoi ordre) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<QByteArray> lignes = texteTransfertBode(ordre, donnees());
    // An unset `envoiTracella` counts as not received; only a received send marks the file created
    // and the data saved.
    const bool recu = envoiTracella && envoiTracella(ordre, lignes);
    QApplication::restoreOverrideCursor();
    if (!recu) return;
    fichierTracellaCree = true;
    acqASauver = false;
    NewPageAction->setEnabled(TracellaAction->isEnabled());
}

void TBodeForm::TracellaActionExecute() {
    // Once a page exists, the Tracella action adds one instead of loading again.
    if (NewPageAction->isEnabled())
        NewPageActionExecute();
    else
        EnvoiDonnees(eLoad);
}

void TBodeForm::NewPageActionExecute() {
    EnvoiDonnees(eAdd);
}

void TBodeForm::FileSaveActionExecute() {
    const QString nom = choisitFichierCSV ? choisitFichierCSV() : QString();
    // A cancelled dialog, or no chooser set, gives an empty name, and nothing is written.
    if (nom.isEmpty()) return;
    FileSaveActionAccept(nomFichierCSV(nom));
}

bool TBodeForm::FileSaveActionAccept(const QString& nomFichier) {
    const QByteArray contenu = fichierCSVBode(FenetreCSV::bodeGBF, donnees(), QStringLiteral("G"),
                                              separateurCSV(), platform::decimalSeparator());
    // `acqASauver` is cleared only after a successful write; `mayClose` relies on this to keep the
    // window open after a failed save.
    if (!ecritFichierExport(nomFichier, contenu)) return false;
    acqASauver = false;
    return true;
}

void TBodeForm::AideActionExecute() {
    // The help dialog is created on first use and reused afterwards.
    if (!aide_) aide_ = std::make_unique<TAideBodeForm>(this);
    aide_->exec();
}

void TBodeForm::EditMiniChange() {
    // The upper limit keeps at least 8 steps, or one decade, above the lower one: with a lower
    // limit of 100 Hz and a step of 10 the upper limit is at least 180 Hz, otherwise at least 1000
    // Hz.
    EditMaxi->setMinValue(BodeManuelCB->isChecked() ? EditMini->Value() + 8 * EditPas->Value()
                                                    : 10 * EditMini->Value());
    GrapheMult.voies[0].mini = EditMini->Value();
    Oscillo->update();
}

void TBodeForm::EditMaxiChange() {
    // Mirror of `EditMiniChange`: the lower limit stays 8 steps, or a decade, below the upper one.
    EditMini->setMaxValue(BodeManuelCB->isChecked() ? EditMaxi->Value() - 8 * EditPas->Value()
                                                    : EditMaxi->Value() / 10);
    GrapheMult.voies[0].maxi = EditMaxi->Value();
    Oscillo->update();
}

void TBodeForm::VeffEditChange() {
    // The level cannot change during a step or an acquisition. `montreNiveau` shows the level the
    // sweep kept, then a single measurement is set up with NaN as its frequency and queued.
    if (enPas_ || balayage_.acqEnCours()) return;
    balayage_.changeNiveau(VeffEdit->Value());
    montreNiveau();
    balayage_.mesureUnique(NAN);
    demandeMesure();
}

void TBodeForm::TrackBarMouseUp() {
    if (enPas_ || mesurePrevue_ || balayage_.acqEnCours() || !generateurDisponible()) return;
    const Tvoie& f = GrapheMult.voies[0];
    // The slider position gives x from 0 to 1. With mini 10 and maxi 1000, x = 0.5 gives 100 Hz on
    // a log axis and 505 Hz on a linear one.
    const double x = double(FrequenceTB->value()) / FrequenceTB->maximum();
    balayage_.mesureUnique(f.AxeLog ? f.mini * std::pow(f.maxi / f.mini, x)
                                    : f.mini + (f.maxi - f.mini) * x);
    demandeMesure();
}

void TBodeForm::dbCBClick() {
    Tvoie& g = GrapheMult.voies[4];
    // The dB checkbox switches the gain axis's `AxeLog` flag together with its unit.
    g.AxeLog = dbCB->isChecked();
    g.nomUnite = dbCB->isChecked() ? QStringLiteral("dB") : QString();
    GainLabel->setText(QLatin1Char(' ') + g.AffVoltmetre());
    Oscillo->update();
}

void TBodeForm::BodeManuelCBClick() {
    // The step field shows only in manual mode, and both limits are recomputed because their
    // spacing rule depends on the mode.
    EditPas->setVisible(BodeManuelCB->isChecked());
    PasLabel->setVisible(BodeManuelCB->isChecked());
    EditMiniChange();
    EditMaxiChange();
}

bool TBodeForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FrequenceTB && e->type() == QEvent::MouseButtonRelease) {
        // The release is not consumed, so the slider handles it first; the queued
        // `TrackBarMouseUp` then reads its final value.
        QMetaObject::invokeMethod(this, &TBodeForm::TrackBarMouseUp, Qt::QueuedConnection);
    } else if (watched == OscilloBis && e->type() == QEvent::Paint) {
        QPainter p(OscilloBis);
        GrapheOsc.DrawG(p);
        // Both graph widgets are painted here, and their paint events are consumed.
        return true;
    } else if (watched == Oscillo && e->type() == QEvent::Paint) {
        QPainter p(Oscillo);
        GrapheMult.DrawG(p, Oscillo->rect(), !balayage_.acqEnCours());
        placeEtiquettes();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

bool TBodeForm::mayClose() {
    // A running step or a queued measurement is stopped. An interrupted acquisition of more than
    // three points also counts as unsaved.
    const bool enCours = enPas_ || mesurePrevue_ || balayage_.acqEnCours();
    if (enCours) balayage_.arrete();
    const bool aSauver = acqASauver || (enCours && balayage_.points().size() > 3);
    if (!aSauver) return true;
    switch (platform::askYesNoCancel(QStringLiteral("Sauvegarde"))) {
        case platform::Answer::Yes:
            // A cancelled file dialog or a failed write keeps the points unsaved: the window
            // stays.
            acqASauver = true;
            FileSaveActionExecute();
            return !acqASauver;
        case platform::Answer::No:
            return true;
        case platform::Answer::Cancel:
            break;
    }
    // Cancelling keeps the points marked unsaved, so a later close asks again.
    acqASauver = true;
    return false;
}

void TBodeForm::closeEvent(QCloseEvent* e) {
    // A refused close ignores the event, and the window stays.
    if (!mayClose()) {
        e->ignore();
        return;
    }
    // The front panels are given back once the window is gone: the instruments' waits let
    // other events run, and those must see the window closed.
    if (UnLockAction->isEnabled() || enPas_)
        QTimer::singleShot(0, this, &TBodeForm::UnLockActionExecute);
    // Clearing `misEnPlace_` lets `reglageInitial` run again.
    misEnPlace_ = false;
    e->accept();
}
