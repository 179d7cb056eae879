#include "app/startup.h"

#include <QApplication>
#include <QStringList>

#include "app/appareils_pilotes.h"
#include "app/greek_typing.h"
#include "app/main_window.h"
#include "app/simulation.h"
#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "export/form_dde.h"
#include "link/liaison.h"
#include "platform/dialogs.h"
#include "platform/french.h"
#include "platform/single_instance.h"
#include "quantities/folders.h"

int lanceOscilab(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Oscilab"));
    // Message boxes carry the application's title; Qt's own texts are in French.
    platform::setApplicationTitle(QStringLiteral("Oscilloscope USB Tracella"));
    platform::installFrenchTranslations();

    // The simulated bench must be in place before the link lists instruments.
    BancSimule banc;
    QString erreur;
    if (!banc.depuisArguments(QApplication::arguments(), &erreur)) {
        platform::warn(erreur);
        return 2;
    }

    initDossiers();
    startLink();
    int code = 0;
    {
        TAgilent Agilent;
        TGBF GBF;

        // One program per user: a second start brings the first forward and ends here,
        // before any window exists.
        platform::SingleInstance instance;
        if (instance.activateRunningInstance()) {
            code = 0;
        } else {
            instance.listen();
            GreekTyping greek;
            application.installEventFilter(&greek);

            AppareilsPilotes appareils(Agilent, GBF);
            TAgilentFormMain main(appareils, fabriquesFenetresMode(Agilent, &GBF));
            TFormDDE formDDE([&main] { main.setFocusMain(); });
            QObject::connect(&instance, &platform::SingleInstance::activationRequested, &main,
                             &TAgilentFormMain::activeDepuisAutreInstance);
            main.show();
            code = QApplication::exec();
        }
    }
    stopLink();
    return code;
}
