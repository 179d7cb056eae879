#include "app/mode_windows.h"

#include <memory>

#include "drivers/agilent.h"
#include "export/form_dde.h"
#include "export/options_csv.h"
#include "scope/dsox2000_form.h"
#include "scope/oscillo_agilent.h"

// One entry per mode window of the program; a mode without an entry opens nothing yet.
ModeWindowFactories fabriquesFenetresMode(TAgilent& agilent) {
    ModeWindowFactories factories;
    auto oscillo = std::make_shared<OscilloAgilent>(agilent);

    factories[FenetreMode::oscilloInfiniiVision].cree = [oscillo]() -> QWidget* {
        auto* window = new TDSOX2000OscilloForm(*oscillo);
        window->envoiTracella = [](bool nouveauDocument, const QList<QByteArray>& lignes) {
            TFormDDE::instance().Execute(nouveauDocument ? eLoad : eAdd, lignes, QString());
        };
        window->optionsCSV = [] {
            // The stored choices apply from the first file on, even if the options window
            // was never opened.
            optionsCSV();
            return OptionsCsvDSOX{separateurCSV(), dataOnly()};
        };
        return window;
    };
    return factories;
}
