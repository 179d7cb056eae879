#include "export/form_dde.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

namespace {

// Tracella takes this long to open its channel after being started.
constexpr qint64 kAttenteLancement = 1500;
// Before the second attempt at a conversation.
constexpr qint64 kAttenteReessai = 2000;

TFormDDE*& enregistre() {
    static TFormDDE* current = nullptr;
    return current;
}

QString nomService() {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString service = exe.section(QLatin1Char('.'), 0, 0);
    return service.isEmpty() ? QStringLiteral("oscilab") : service;
}

}  // namespace

QByteArray macroTracella(Tenvoi ordre, const QString& nomFichier) {
    switch (ordre) {
        case eAdd:
            return QByteArrayLiteral("CLIP|ADD");
        case eLoad:
            return QByteArrayLiteral("CLIP|LOAD");
        case ePlus:
            return QByteArrayLiteral("CLIP|PLUS");
        case eFileLoad:
            return QByteArrayLiteral("FILE|LOAD(") + platform::toCodePage(nomFichier) + ')';
    }
    return {};
}

QString texteClipboard(const QList<QByteArray>& lignes) {
    QByteArray bytes;
    for (const QByteArray& ligne : lignes) bytes += ligne + "\r\n";
    return platform::fromCodePage(bytes);
}

QString cheminTracella() {
    const QString section;
    QString path = platform::SettingsStore(QStringLiteral("Tracella/Tracella"))
                       .readString(section, QStringLiteral("Path"));
    if (path.isEmpty())
        path = platform::SettingsStore(QStringLiteral("Tracella"))
                   .readString(section, QStringLiteral("Path"));
    if (path.isEmpty()) path = QStringLiteral("tracella");
    return path;
}

QString messageTracellaAbsent(Tenvoi ordre, const QString& nomFichier, const QString& programme) {
    QString message = QStringLiteral("Impossible de lancer Tracella");
    if (ordre == eFileLoad)
        message += QStringLiteral("\nLe document est enregistré dans le fichier %1.")
                       .arg(QDir::toNativeSeparators(nomFichier));
    else
        message += QStringLiteral(
            "\nLe tableau est dans le presse-papiers : il peut être collé dans un tableur.");
    const QString reglage = platform::SettingsStore(QStringLiteral("Tracella/Tracella")).fileName();
    message += QStringLiteral(
                   "\nLe programme lancé est « %1 » ; son chemin se règle par la valeur Path "
                   "du fichier %2.")
                   .arg(QDir::toNativeSeparators(programme), QDir::toNativeSeparators(reglage));
    return message;
}

QString TFormDDE::canalTracella() {
    return platform::channelName(QStringLiteral("Tracella-ServeurDDE"), "OSCILAB_PARTNER_CHANNEL");
}

QString TFormDDE::canalServeur() {
    return platform::channelName(nomService() + QStringLiteral("-ServeurDDE"),
                                 "OSCILAB_SERVER_CHANNEL");
}

TFormDDE::TFormDDE(std::function<void()> setFocusMain, QObject* parent)
    : QObject(parent), setFocusMain_(std::move(setFocusMain)) {
    ServiceApplication = cheminTracella();
    connect(&serveur_, &platform::LocalMessageServer::opened, this, &TFormDDE::ServeurDDEOpen);
    connect(&serveur_, &platform::LocalMessageServer::messageReceived, this,
            &TFormDDE::ServeurDDEExecuteMacro);
    // Without its channel the program still hands data over; only Tracella's requests to
    // come forward are lost.
    serveur_.listen(canalServeur());
    if (enregistre() == nullptr) enregistre() = this;
}

TFormDDE::~TFormDDE() {
    client_.close();
    if (enregistre() == this) enregistre() = nullptr;
}

TFormDDE& TFormDDE::instance() {
    if (enregistre() == nullptr) {
        // Lives for the rest of the run, as the one made at start-up does.
        new TFormDDE({}, QCoreApplication::instance());
    }
    return *enregistre();
}

bool TFormDDE::ouvreConversation() {
    if (client_.open(canalTracella())) return true;
    // Nobody answers: start Tracella in the background and ask once more at once.
    platform::startProgram(ServiceApplication);
    return client_.open(canalTracella());
}

bool TFormDDE::Execute(Tenvoi Ordre, const QList<QByteArray>& donnees, const QString& nomFichier) {
    // 1. Tracella runs when its channel answers; otherwise it is started and given time to
    //    open it.
    if (!platform::serverAnswers(canalTracella())) {
        if (platform::startProgram(ServiceApplication)) platform::pauseBlocking(kAttenteLancement);
    }
    // 2. The data, unless they are in a file.
    if (Ordre != eFileLoad) platform::setClipboardText(texteClipboard(donnees));
    // 3.-5. The conversation, with one more attempt after a pause.
    if (!ouvreConversation()) {
        platform::pauseBlocking(kAttenteReessai);
        if (!ouvreConversation()) {
            platform::notify(messageTracellaAbsent(Ordre, nomFichier, ServiceApplication));
            return false;
        }
    }
    return envoieOrdre(Ordre, nomFichier);
}

bool TFormDDE::envoieOrdre(Tenvoi Ordre, const QString& nomFichier) {
    const QByteArray macro = macroTracella(Ordre, nomFichier);
    const bool recu = macro.isEmpty() || client_.send(macro);
    if (!recu) platform::notify(QStringLiteral("Transfert non exécuté"));
    client_.close();
    return recu;
}

void TFormDDE::ServeurDDEOpen() {
    if (setFocusMain_) setFocusMain_();
}

void TFormDDE::ServeurDDEExecuteMacro(const QByteArray& macro) {
    // A macro is a list of lines; only a one-line macro is a request to come forward.
    QByteArray text = macro;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    if (text.isEmpty() || text.contains('\n') || text.contains('\r')) return;
    if (setFocusMain_) setFocusMain_();
}
