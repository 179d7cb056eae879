/*
 * A modal dialog for the CSV export choices: a separator pair held in a button group with ids 0
 * and 1, a numeric-only check box, and an uncertainty list of three entries. The constructor
 * builds the widgets, sets them from the choices read by litChoixCSV and applies what the controls
 * then show. OK stores the choices with ecritChoixCSV, warns if that fails, applies them anyway
 * and closes. One window serves the run: a function-local QPointer holds it, optionsCSV makes it
 * on first use and optionsCSVCree reports whether it exists.
 */
#include "export/options_csv.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dialogs.h"

TOptionsCSVForm::TOptionsCSVForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Options format CSV "));
    // A fixed dialog without the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    SepareRG = new QGroupBox(QStringLiteral("Séparateur CSV"), this);
    auto* radios = new QVBoxLayout(SepareRG);
    separePython = new QRadioButton(QStringLiteral("0.95,1.26    pour Python"), SepareRG);
    separeExcel = new QRadioButton(QStringLiteral("0,95;1,26    pour Excel"), SepareRG);
    separe_ = new QButtonGroup(this);
    separe_->addButton(separePython, 0);
    separe_->addButton(separeExcel, 1);
    radios->addWidget(separePython);
    radios->addWidget(separeExcel);
    layout->addWidget(SepareRG);

    DataCB = new QCheckBox(QStringLiteral("Données numériques uniquement"), this);
    layout->addWidget(DataCB);

    auto* incert = new QHBoxLayout;
    incert->addWidget(new QLabel(QStringLiteral("Incertitude"), this));
    IncertCB = new QComboBox(this);
    IncertCB->setEditable(false);
    IncertCB->addItems({QStringLiteral("Constructeur"), QStringLiteral("Ecart-type sur la moyenne"),
                        QStringLiteral("Ecart-type")});
    incert->addWidget(IncertCB, 1);
    layout->addLayout(incert);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    ok->addWidget(BitBtn1);
    layout->addLayout(ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(BitBtn1, &QPushButton::clicked, this, &TOptionsCSVForm::BitBtn1Click);

    const ChoixCSV stored = litChoixCSV();
    // A stored separator other than 0 or 1 has no button, so no radio is checked and choix() then
    // reports -1 from checkedId.
    if (QAbstractButton* b = separe_->button(stored.separe)) b->setChecked(true);
    DataCB->setChecked(stored.data);
    IncertCB->setCurrentIndex(stored.composee);
    // Applies what the controls hold rather than the stored record, so a stored value the controls
    // could not take is not applied as read.
    AppliqueOptions(choix());
}

ChoixCSV TOptionsCSVForm::choix() const {
    ChoixCSV c;
    c.separe = separe_->checkedId();
    c.data = DataCB->isChecked();
    c.composee = IncertCB->currentIndex();
    return c;
}

void TOptionsCSVForm::BitBtn1Click() {
    const ChoixCSV c = choix();
    if (!ecritChoixCSV(c))
        platform::warn(
            QStringLiteral("Les options CSV n'ont pas pu être enregistrées ; elles "
                           "restent appliquées jusqu'à la fin de la session."));
    // Applied even when storing failed, so the choice holds for the rest of the session as the
    // warning says.
    AppliqueOptions(c);
    accept();
}

namespace {

QPointer<TOptionsCSVForm>& instance() {
    // The QPointer turns null if the dialog is destroyed, so the next optionsCSV call makes a
    // fresh one. It is made without a parent, so no window's destruction takes it along.
    static QPointer<TOptionsCSVForm> form;
    return form;
}

}  // namespace

TOptionsCSVForm& optionsCSV() {
    // The first call builds the dialog, which reads and applies the stored choices.
    if (instance().isNull()) instance() = new TOptionsCSVForm;
    return *instance();
}

bool optionsCSVCree() {
    return !instance().isNull();
}
