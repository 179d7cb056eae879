#include "app/startup.h"

#include <QApplication>
#include <QStringList>

#include "app/greek_typing.h"
#include "app/main_window.h"
#include "platform/dialogs.h"
#include "platform/single_instance.h"

namespace {

// Stand-in until the instrument link lands: no instrument is ever listed or opened.
class AucunAppareil : public Appareils {
  public:
    void chercheAppareils() override {}
    QStringList ressources() const override { return {}; }
    QString messageVisa() const override { return {}; }
    void initOscillo(const QString&) override {}
    bool oscilloOuvert() const override { return false; }
    QString identificateur() const override { return {}; }
    bool infiniVision() const override { return false; }
    bool rigolDSZ() const override { return false; }
    bool bodeIntegre() const override { return false; }
    TransportOscillo transport() const override { return TransportOscillo::oLibUSB; }
    void initGBF(const QString&) override {}
    bool gbfOuvert() const override { return false; }
};

}  // namespace

int lanceOscilab(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Oscilab"));

    AucunAppareil appareils;

    // One program per user: a second start brings the first forward and ends here, before
    // any window exists.
    platform::SingleInstance instance;
    if (instance.activateRunningInstance()) return 0;
    instance.listen();

    QApplication::setApplicationDisplayName(QStringLiteral("Oscilloscope USB Tracella"));
    GreekTyping greek;
    application.installEventFilter(&greek);

    TAgilentFormMain main(appareils, fabriquesFenetresMode());
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &main,
                     &TAgilentFormMain::activeDepuisAutreInstance);
    main.show();
    return QApplication::exec();
}
