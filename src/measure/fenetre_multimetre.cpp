/*
 * Builds the multimeter window and gives it its two outside actions: sending lines through the
 * TFormDDE instance, and editing a channel in a modal TVoiesDlg that reports acceptance.
 */
#include "measure/fenetre_multimetre.h"

#include "export/form_dde.h"
#include "measure/multimetre_form.h"
#include "measure/voies_dlg.h"

TMultimetreForm* creeFenetreMultimetre(TAgilent& agilent, QWidget* parent) {
    auto* f = new TMultimetreForm(agilent, parent);
    f->envoiTracella = [](Tenvoi ordre, const QList<QByteArray>& lignes) {
        return TFormDDE::instance().Execute(ordre, lignes, QString());
    };
    f->editeVoie = [f](Tvoie& voie) {
        TVoiesDlg dialogue(f);
        dialogue.VoieLue = &voie;
        return dialogue.exec() == QDialog::Accepted;
    };
    return f;
}
