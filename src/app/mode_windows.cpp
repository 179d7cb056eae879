#include "app/mode_windows.h"

#include "bode/keysight_bode_form.h"
#include "drivers/agilent.h"
#include "measure/fenetre_multimetre.h"
#include "measure/multimetre_form.h"
#include "scope/fenetre_dsox.h"

// One entry per mode window of the program; a mode without an entry opens nothing yet.
ModeWindowFactories fabriquesFenetresMode(TAgilent& agilent) {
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
    return factories;
}
