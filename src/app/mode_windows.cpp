#include "app/mode_windows.h"

#include "bode/bode_form.h"
#include "bode/generateur_bode.h"
#include "bode/keysight_bode_form.h"
#include "drivers/agilent.h"
#include "measure/fenetre_multimetre.h"
#include "measure/multimetre_form.h"
#include "scope/fenetre_dsox.h"

// One entry per mode window of the program; a mode without an entry opens nothing yet.
ModeWindowFactories fabriquesFenetresMode(TAgilent& agilent, TGBF* gbf) {
    ModeWindowFactories factories;
    factories[FenetreMode::oscilloInfiniiVision].cree = [&agilent]() -> QWidget* {
        return creeFenetreDSOX(agilent);
    };
    factories[FenetreMode::multimetre].cree = [&agilent]() -> QWidget* {
        return creeFenetreMultimetre(agilent);
    };
    factories[FenetreMode::bodeIntegre].cree = [&agilent]() -> QWidget* {
        return creeFenetreKeysightBode(agilent);
    };
    if (gbf != nullptr) {
        FabriqueFenetre& bode = factories[FenetreMode::bodeGBF];
        bode.cree = [&agilent, gbf]() -> QWidget* { return new TBodeForm(agilent, *gbf); };
        // The built-in generator is offered only when it answers: not every model has one.
        bode.prepare = [&agilent](QWidget* w, const OptionsMode& options) {
            auto* f = static_cast<TBodeForm*>(w);
            if (f->acqEnCours()) return;
            f->gbfInterne = options.gbfInterne;
            f->gbfInterneRepond = options.gbfInterne && generateurInterneRepond(agilent);
        };
    }
    return factories;
}
