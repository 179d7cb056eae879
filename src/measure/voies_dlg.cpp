/*
 * Builds the dialog that edits one Tvoie and applies it. Each time the dialog is shown,
 * FormActivate copies VoieLue into the fields and selects the row whose text matches its Signif.
 * Clicking a row shows that kind's unit and, when the unit changes, proposes the kind's name and
 * maximum. OK checks the maximum, then writes the fields back into VoieLue, taking the kind's
 * description only when a row is selected. uniteAffichee_ carries the unit on view from one of
 * these steps to the next.
 */
#include "measure/voies_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "measure/voie.h"
#include "platform/decimal.h"
#include "quantities/messages.h"
#include "quantities/number_format.h"
#include "quantities/number_parse.h"

namespace {

// Puts a field, and an optional widget after it such as the unit label, in a titled box with a
// horizontal layout; the layout reparents both widgets to the box.
QGroupBox* groupe(const QString& titre, QWidget* champ, QWidget* apres = nullptr) {
    auto* g = new QGroupBox(titre);
    auto* l = new QHBoxLayout(g);
    l->addWidget(champ);
    if (apres) l->addWidget(apres);
    return g;
}

}  // namespace

TVoiesDlg::TVoiesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Configuration d'une voie"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ListeCommande = new QListWidget;
    // Rows follow the order of listeGrandeurs, so row i is listeGrandeurs[i]; both handlers index
    // the table with the current row.
    for (const TvoieAgilent& g : listeGrandeurs) ListeCommande->addItem(g.Signif);
    EditNom = new QLineEdit;
    EditMaxi = new QLineEdit;
    UniteLabel = new QLabel(QStringLiteral("U"));
    UniteLabel->setMinimumWidth(30);
    EditComm = new QLineEdit;
    ActiveBtn = new QPushButton(QStringLiteral("OK"));
    ActiveBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annuler"));
    StatusBar1 = new QStatusBar;
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(
        QStringLiteral("Lettre grecque Ctrl+G suivi de la lettre latine associée"));

    auto* champs = new QVBoxLayout;
    champs->addWidget(groupe(QStringLiteral("Nom"), EditNom));
    champs->addWidget(groupe(QStringLiteral("Maxi du graphe"), EditMaxi, UniteLabel));
    champs->addWidget(groupe(QStringLiteral("Signification"), EditComm));
    champs->addStretch();
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ActiveBtn);
    boutons->addWidget(CancelBtn);
    champs->addLayout(boutons);
    auto* haut = new QHBoxLayout;
    haut->addWidget(ListeCommande, 1);
    haut->addLayout(champs, 1);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(StatusBar1);
    ListeCommande->setMinimumWidth(ListeCommande->sizeHintForColumn(0) + 24);
    // The layout's preferred size, but at least 460 by 320, and fixed: the dialog cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(460, 320)));

    // itemClicked comes from a mouse click on an item, not from every change of the current row.
    connect(ListeCommande, &QListWidget::itemClicked, this, [this] { ListeCommandeClick(); });
    connect(ActiveBtn, &QPushButton::clicked, this, [this] { ActiveBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Refilled on every show, so a dialog kept and reused for several channels shows the current
// VoieLue.
void TVoiesDlg::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TVoiesDlg::FormActivate() {
    if (!VoieLue) return;
    setWindowTitle(QStringLiteral("Configuration de la voie") + QString::number(VoieLue->NumVoie));
    // Clearing first means a Signif that matches no row leaves nothing selected.
    ListeCommande->setCurrentRow(-1);
    ListeCommande->clearSelection();
    for (int i = 0; i < ListeCommande->count(); ++i)
        if (ListeCommande->item(i)->text() == VoieLue->Signif) {
            ListeCommande->setCurrentRow(i);
            break;
        }
    EditMaxi->setText(formatGeneral(VoieLue->maxi, 15, QLatin1Char(platform::decimalSeparator())));
    EditNom->setText(VoieLue->Nom);
    // The meaning field starts empty; left empty, OK keeps the kind's Signif.
    EditComm->clear();
    UniteLabel->setText(VoieLue->nomUnite);
    uniteAffichee_ = VoieLue->nomUnite;
    ActiveBtn->setFocus();
}

void TVoiesDlg::ListeCommandeClick() {
    const int i = ListeCommande->currentRow();
    if (i < 0 || i >= static_cast<int>(listeGrandeurs.size())) return;
    const TvoieAgilent& g = listeGrandeurs[static_cast<std::size_t>(i)];
    // A kind in another unit makes the name and range of the old one meaningless: its own are
    // proposed (the name followed by the channel), and may still be edited.
    if (g.nomUnite != uniteAffichee_ && VoieLue) {
        // A kind with Nom "U" on channel 2 proposes "U2". With the same unit, the user's name and
        // maximum stay as typed.
        EditNom->setText(g.Nom + QString::number(VoieLue->NumVoie));
        EditMaxi->setText(formatGeneral(g.maxi, 15, QLatin1Char(platform::decimalSeparator())));
    }
    UniteLabel->setText(g.nomUnite);
    uniteAffichee_ = g.nomUnite;
}

void TVoiesDlg::ActiveBtnClick() {
    if (!VoieLue) {
        reject();
        return;
    }
    // The range runs from 0 (or -maxi) to maxi: only a positive number gives one.
    const double maxi = lireNombreSaisi(EditMaxi->text());
    // Zero, negative and non-finite results are refused; selecting the text lets the user retype
    // it at once.
    if (!std::isfinite(maxi) || maxi <= 0) {
        informer(QStringLiteral("Maxi du graphe : entrer un nombre positif"));
        EditMaxi->setFocus();
        EditMaxi->selectAll();
        return;
    }
    Tvoie& v = *VoieLue;
    const int i = ListeCommande->currentRow();
    // With no row selected (no match in FormActivate and no click), the channel keeps its command,
    // unit, sign and uncertainty formula.
    const bool choisi = i >= 0 && i < static_cast<int>(listeGrandeurs.size()) &&
                        ListeCommande->item(i)->isSelected();
    if (choisi) {
        const TvoieAgilent& g = listeGrandeurs[static_cast<std::size_t>(i)];
        // Only five fields of the kind are taken: the name comes from EditNom and the range from
        // the typed maximum.
        v.Command = g.Command;
        v.Signif = g.Signif;
        v.nomUnite = g.nomUnite;
        v.Positive = g.Positive;
        v.CalculIncertitude = g.CalculIncertitude;
    }
    v.Nom = EditNom->text();
    // A meaning typed here replaces the kind's Signif, and FormActivate will then find no row for
    // it.
    if (!EditComm->text().isEmpty()) v.Signif = EditComm->text();
    v.maxi = maxi;
    // Positive with maxi 5 gives 0..5; signed gives -5..5.
    v.mini = v.Positive ? 0 : -maxi;
    // Keeps the statistics' name and unit in step with the channel, as Assign does.
    v.stat.nom = v.Nom;
    v.stat.setNomUnite(v.nomUnite);
    accept();
}
